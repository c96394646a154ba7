#include "platform/system_calls.h"

#include <fcntl.h>

#include <cstdio>

#include "platform/error_numbers.h"
#include "platform/signal_flags.h"

namespace quimbelo {

namespace {

// The loop of every call that may wait, with the call's result in *result once it was made.
template <typename Call>
WaitOutcome wait_for(Call call, long* result) {
  for (;;) {
    if (terminate_requested()) return WaitOutcome{true, kNoSystemError};
    *result = call();
    if (*result >= 0) return WaitOutcome{false, kNoSystemError};
    if (errno != EINTR) return WaitOutcome{false, SystemError{errno}};
  }
}

}  // namespace

WaitOutcome open_waiting(const char* name, int flags, mode_t mode, int* fd) {
  long result = -1;
  WaitOutcome outcome =
      wait_for([&] { return open(name, flags | O_CLOEXEC | O_NOCTTY, mode); }, &result);
  *fd = static_cast<int>(result);
  return outcome;
}

WaitOutcome reopen_waiting(int path_fd, int flags, int* fd) {
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", path_fd);  // always fits
  return open_waiting(self, flags, 0, fd);
}

WaitOutcome read_waiting(int fd, void* buffer, std::size_t capacity, std::size_t* got) {
  long result = 0;
  WaitOutcome outcome = wait_for([&] { return read(fd, buffer, capacity); }, &result);
  if (outcome.done()) *got = static_cast<std::size_t>(result);
  return outcome;
}

WaitOutcome write_waiting(int fd, const void* bytes, std::size_t count, std::size_t* taken) {
  long result = 0;
  // One call: what a short write took is what the file keeps.
  WaitOutcome outcome = wait_for([&] { return write(fd, bytes, count); }, &result);
  if (outcome.done()) *taken = static_cast<std::size_t>(result);
  return outcome;
}

SystemError close_descriptor(int fd) {
  if (close(fd) == 0 || errno == EINTR) return kNoSystemError;
  return SystemError{errno};
}

}  // namespace quimbelo
