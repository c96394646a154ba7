/*
 * Each question is answered from the file system at the moment of the call, and nothing is kept
 * between calls. creation_error is the one with steps: look_at_target resolves the name, and only
 * when no file exists there is the directory's own permission asked for. Its failures go through
 * create_error_from, which hands back the raw errno beside the error number mapped from it.
 */
#include "platform/path_queries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errno_mapping.h"
#include "platform/error_numbers.h"
#include "platform/target_path.h"

namespace quimbelo {

namespace {

ErrorNumber create_error_from(int err, const char* name, SystemError* system_error) {
  *system_error = SystemError{err};
  return error_number_from_errno(SystemError{err}, FileCall::create, name);
}

}  // namespace

SystemError change_directory(const char* path) {
  return chdir(path) == 0 ? kNoSystemError : SystemError{errno};
}

bool is_directory(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

ErrorNumber creation_error(const char* name, SystemError* system_error, bool* fifo) {
  *system_error = kNoSystemError;
  if (fifo != nullptr) *fifo = false;
  // The walk the run makes, looking only.
  TargetPath target;
  TargetFile file;
  SystemError err = look_at_target(name, target, file);
  if (err.failed()) return create_error_from(err.value, name, system_error);
  if (fifo != nullptr) *fifo = file.exists && S_ISFIFO(file.status.st_mode);
  // Holds the errno until close_target is done, since closing may overwrite errno; 0 means not
  // refused. A missing file in a directory without write permission leaves EACCES here.
  int denied = 0;
  // A new file: its directory must take new names.
  if (!file.exists && faccessat(target.directory_fd, ".", W_OK | X_OK, 0) != 0) denied = errno;
  close_target(target);
  return denied == 0 ? kOk : create_error_from(denied, name, system_error);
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
