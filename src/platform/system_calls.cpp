#include "platform/system_calls.h"

#include <fcntl.h>

#include "platform/error_numbers.h"
#include "platform/signal_flags.h"

namespace quimbelo {

namespace {

// The loop of every call that may wait: gives kOk with the call's result in *result,
// kStopTerminated, or -1 with errno set.
template <typename Call>
int wait_for(Call call, long* result) {
  for (;;) {
    if (terminate_requested()) return kStopTerminated;
    *result = call();
    if (*result >= 0) return kOk;
    if (errno != EINTR) return -1;
  }
}

}  // namespace

int open_waiting(const char* name, int flags, mode_t mode, int* fd) {
  long result = -1;
  int error = wait_for([&] { return open(name, flags | O_CLOEXEC | O_NOCTTY, mode); }, &result);
  *fd = static_cast<int>(result);
  return error;
}

int read_waiting(int fd, void* buffer, std::size_t capacity, std::size_t* got) {
  long result = 0;
  int error = wait_for([&] { return read(fd, buffer, capacity); }, &result);
  if (error == kOk) *got = static_cast<std::size_t>(result);
  return error;
}

int write_waiting(int fd, const void* bytes, std::size_t count, std::size_t* taken) {
  long result = 0;
  // One call: what a short write took is what the file keeps.
  int error = wait_for([&] { return write(fd, bytes, count); }, &result);
  if (error == kOk) *taken = static_cast<std::size_t>(result);
  return error;
}

int close_descriptor(int fd) {
  if (close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

}  // namespace quimbelo
