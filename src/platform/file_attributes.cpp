#include "platform/file_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

#include "platform/system_calls.h"

namespace quimbelo {

namespace {

bool has_attribute(int fd, const char* name, const uint8_t* value, std::size_t length) {
  uint8_t current[kAttributeValuesSpace];
  ssize_t current_length =
      repeat_if_interrupted([&] { return fgetxattr(fd, name, current, sizeof current); });
  return current_length == static_cast<ssize_t>(length) && std::memcmp(current, value, length) == 0;
}

}  // namespace

bool read_attributes(int fd, const struct stat& status, CarriedAttributes& attributes) {
  attributes.owner = status.st_uid;
  attributes.group = status.st_gid;
  attributes.mode = status.st_mode & 07777;
  attributes.count = 0;
  ssize_t names_length = repeat_if_interrupted(
      [&] { return flistxattr(fd, attributes.names, sizeof attributes.names); });
  if (names_length < 0) return errno == ENOTSUP;  // a file system without them has none
  std::size_t used = 0;
  for (ssize_t at = 0; at < names_length;) {
    const char* name = attributes.names + at;
    if (attributes.count == kAttributeCountMaximum) return false;
    ssize_t length = repeat_if_interrupted([&] {
      return fgetxattr(fd, name, attributes.values + used, sizeof attributes.values - used);
    });
    if (length < 0) return false;  // too long for the space left, or gone: cannot be copied
    attributes.value_lengths[attributes.count++] = static_cast<std::size_t>(length);
    used += static_cast<std::size_t>(length);
    at += static_cast<ssize_t>(std::strlen(name)) + 1;
  }
  return true;
}

SystemError carry_over(int fd, const CarriedAttributes& attributes) {
  if (repeat_if_interrupted([&] { return fchown(fd, attributes.owner, attributes.group); }) != 0) {
    int err = errno;
    // Refused may still mean nothing was to change: the directory may have given the new file
    // the group already.
    struct stat status;
    if (err != EPERM || fstat(fd, &status) != 0 || status.st_uid != attributes.owner ||
        status.st_gid != attributes.group) {
      return SystemError{err};
    }
  }
  const char* name = attributes.names;
  const uint8_t* value = attributes.values;
  for (int i = 0; i < attributes.count; ++i) {
    std::size_t length = attributes.value_lengths[i];
    // One the new file has already (a security label the directory gave it) is not set again,
    // which could need a privilege.
    if (!has_attribute(fd, name, value, length) &&
        repeat_if_interrupted([&] { return fsetxattr(fd, name, value, length, 0); }) != 0) {
      return SystemError{errno};
    }
    name += std::strlen(name) + 1;
    value += length;
  }
  return kNoSystemError;
}

}  // namespace quimbelo
