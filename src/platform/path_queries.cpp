#include "platform/path_queries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/errno_mapping.h"
#include "platform/error_numbers.h"

namespace quimbelo {

namespace {

ErrorNumber create_error_from(int err, const char* name, SystemError* system_error) {
  *system_error = SystemError{err};
  return error_number_from_errno(SystemError{err}, FileCall::create, name);
}

// The directory part of name, "." for a name without one.
bool directory_part(const char* name, char (&directory)[PATH_MAX]) {
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr) {
    std::memcpy(directory, ".", 2);
    return true;
  }
  std::size_t length = slash == name ? 1 : static_cast<std::size_t>(slash - name);
  if (length >= sizeof directory) return false;
  std::memcpy(directory, name, length);
  directory[length] = '\0';
  return true;
}

}  // namespace

SystemError change_directory(const char* path) {
  return chdir(path) == 0 ? kNoSystemError : SystemError{errno};
}

bool is_directory(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

ErrorNumber creation_error(const char* name, SystemError* system_error) {
  *system_error = kNoSystemError;
  struct stat status;
  if (stat(name, &status) == 0) {
    if (S_ISDIR(status.st_mode)) return create_error_from(EISDIR, name, system_error);
    return access(name, W_OK) == 0 ? kOk : create_error_from(errno, name, system_error);
  }
  if (errno != ENOENT) return create_error_from(errno, name, system_error);
  // A new file: its directory must exist and take new names.
  char directory[PATH_MAX];
  if (!directory_part(name, directory)) return create_error_from(ENAMETOOLONG, name, system_error);
  if (stat(directory, &status) != 0) return create_error_from(errno, name, system_error);
  if (!S_ISDIR(status.st_mode)) return create_error_from(ENOTDIR, name, system_error);
  return access(directory, W_OK | X_OK) == 0 ? kOk : create_error_from(errno, name, system_error);
}

ErrorNumber file_size(Handle handle, int64_t* size) {
  struct stat status;
  if (fstat(handle, &status) != 0) {
    return error_number_from_errno(SystemError{errno}, FileCall::other, nullptr);
  }
  *size = status.st_size;
  return kOk;
}

SystemError file_too_large_errno() {
  return SystemError{EFBIG};
}

}  // namespace quimbelo
