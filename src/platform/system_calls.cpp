#include "platform/system_calls.h"

#include <fcntl.h>

#include "platform/signal_flags.h"
#include "text/error_numbers.h"

namespace quimbelo {

int open_waiting(const char* name, int flags, mode_t mode, int* fd) {
  for (;;) {
    if (terminate_requested()) return kStopTerminated;
    *fd = open(name, flags | O_CLOEXEC | O_NOCTTY, mode);
    if (*fd >= 0) return kOk;
    if (errno != EINTR) return -1;
  }
}

int read_waiting(int fd, void* buffer, std::size_t capacity, std::size_t* got) {
  for (;;) {
    if (terminate_requested()) return kStopTerminated;
    ssize_t n = read(fd, buffer, capacity);
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return kOk;
    }
    if (errno != EINTR) return -1;
  }
}

int write_waiting(int fd, const void* bytes, std::size_t count, std::size_t* taken) {
  for (;;) {
    if (terminate_requested()) return kStopTerminated;
    // One call: what a short write took is what the file keeps.
    ssize_t n = write(fd, bytes, count);
    if (n >= 0) {
      *taken = static_cast<std::size_t>(n);
      return kOk;
    }
    if (errno != EINTR) return -1;
  }
}

int close_descriptor(int fd) {
  if (close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

}  // namespace quimbelo
