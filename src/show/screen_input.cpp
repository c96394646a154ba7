#include "show/screen_input.h"

#include <cerrno>
#include <cstring>

namespace quimbelo {

namespace {

// The errno behind a failed call, or the nearest one for its error number.
SystemError cause_of(Env& env, ErrorNumber error) {
  SystemError cause = env.last_system_error();
  if (cause.failed()) return cause;
  if (error == kErrorFileNotFound || error == kErrorPathNotFound) return SystemError{ENOENT};
  if (error == kErrorAccessDenied) return SystemError{EACCES};
  if (error == kStopTerminated) return SystemError{EINTR};
  return SystemError{EIO};
}

// Fetches until the end of the data, or until one byte more than a screen file may hold.
InputResult fetch_all(Env& env, Handle handle, ScreenInput& input) {
  input.length = 0;
  for (;;) {
    std::size_t got = 0;
    ErrorNumber error =
        env.fetch(handle, input.bytes + input.length, sizeof input.bytes - input.length, &got);
    if (error != kOk) return InputResult{InputOutcome::failed, cause_of(env, error)};
    if (got == 0) return InputResult{InputOutcome::read, kNoSystemError};
    input.length += got;
    if (input.length > kScreenFileMaximum) {
      return InputResult{InputOutcome::too_large, kNoSystemError};
    }
  }
}

}  // namespace

bool is_standard_input(const char* file) {
  return file == nullptr || std::strcmp(file, "-") == 0;
}

InputResult read_screen_input(Env& env, const char* file, ScreenInput& input) {
  if (is_standard_input(file)) return fetch_all(env, kStandardInput, input);
  Handle handle = -1;
  ErrorNumber opened = env.open_existing(file, &handle);
  if (opened != kOk) return InputResult{InputOutcome::failed, cause_of(env, opened)};
  InputResult result = fetch_all(env, handle, input);
  static_cast<void>(env.close(handle));  // read only: a failed close loses nothing
  return result;
}

}  // namespace quimbelo
