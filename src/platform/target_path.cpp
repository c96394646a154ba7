#include "platform/target_path.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace quimbelo {

namespace {

// As the kernel allows for one path.
constexpr int kLinkHopsMaximum = 40;

bool copy_path(const char* source, PathBuffer& destination) {
  std::size_t length = std::strlen(source);
  if (length >= sizeof destination) return false;
  std::memcpy(destination, source, length + 1);
  return true;
}

}  // namespace

SystemError resolve_target(const char* name, PathBuffer& target) {
  if (!copy_path(name, target)) return SystemError{ENAMETOOLONG};
  for (int hop = 0; hop < kLinkHopsMaximum; ++hop) {
    PathBuffer link;
    ssize_t length = readlink(target, link, sizeof link);
    if (length < 0) return kNoSystemError;  // not a link (or not there): the target itself
    if (static_cast<std::size_t>(length) >= sizeof link) return SystemError{ENAMETOOLONG};
    link[length] = '\0';
    if (link[0] == '/' || std::strchr(target, '/') == nullptr) {
      if (!copy_path(link, target)) return SystemError{ENAMETOOLONG};
      continue;
    }
    // A relative link counts from the directory the link lies in.
    PathBuffer directory;
    directory_of(target, directory);
    int n = std::snprintf(target, sizeof target, "%s/%s", directory, link);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof target) return SystemError{ENAMETOOLONG};
  }
  return SystemError{ELOOP};
}

void directory_of(const char* path, PathBuffer& directory) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    std::memcpy(directory, ".", 2);
    return;
  }
  std::size_t length = slash == path ? 1 : static_cast<std::size_t>(slash - path);
  std::memcpy(directory, path, length);  // shorter than path, which fits
  directory[length] = '\0';
}

bool temporary_name(const char* directory, uint32_t attempt, PathBuffer& name) {
  // Only a name that is not taken is ever used (the file is made or linked exclusively), so
  // the clock and the attempt need only make a collision unlikely.
  struct timespec now {};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) now.tv_nsec = 0;  // the attempt still varies
  uint32_t mix = static_cast<uint32_t>(now.tv_nsec) ^ static_cast<uint32_t>(now.tv_sec << 20) ^
                 (attempt * 2654435761u);
  int n = std::snprintf(name, sizeof name, "%s/%s%08x", directory, kTemporaryPrefix, mix);
  return n >= 0 && static_cast<std::size_t>(n) < sizeof name;
}

}  // namespace quimbelo
