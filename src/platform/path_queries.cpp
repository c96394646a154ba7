#include "platform/path_queries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errno_mapping.h"
#include "platform/error_numbers.h"
#include "platform/system_calls.h"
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

ErrorNumber creation_error(const char* name, SystemError* system_error) {
  *system_error = kNoSystemError;
  // The walk the run makes, which opens an existing file without emptying or waiting.
  TargetPath target;
  TargetFile file;
  WaitOutcome walked = open_target(name, O_WRONLY, target, file);
  if (walked.terminated) return kStopTerminated;
  if (walked.error.failed()) return create_error_from(walked.error.value, name, system_error);
  int err = 0;
  if (file.fd >= 0) {
    static_cast<void>(close_descriptor(file.fd));
  } else if (faccessat(target.directory_fd, ".", W_OK | X_OK, 0) != 0) {
    err = errno;  // a new file: its directory must take new names
  }
  close_target(target);
  return err == 0 ? kOk : create_error_from(err, name, system_error);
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
