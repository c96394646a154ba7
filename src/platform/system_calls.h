#pragma once
// How the Linux layer meets a call cut short by a signal (EINTR), the same way everywhere:
//
// - The break key and the ending signals only set flags (signal_flags.h), so an interrupted
//   call is simply made again.
// - A call that may wait for long (opening a FIFO, reading or writing a slow device) first
//   looks at the ending flag and gives kStopTerminated once it is set: an ending signal ends
//   such a wait, and the step that made the call ends the run.
// - close() is never repeated: Linux frees the descriptor even when it reports EINTR, so that
//   report counts as success.
// - Calls that never report EINTR (fstat, readlink, clock_gettime) are simply made once.
//
// Nowhere outside this layer is EINTR looked at.

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/error_numbers.h"

namespace quimbelo {

// Repeats call while it fails with EINTR; gives its last result, with errno as it left it.
template <typename Call>
auto repeat_if_interrupted(Call call) -> decltype(call()) {
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// These give the call's errno, or terminated once the ending flag is set; *fd is -1 unless
// the open was done.
WaitOutcome open_waiting(const char* name, int flags, mode_t mode, int* fd);
WaitOutcome read_waiting(int fd, void* buffer, std::size_t capacity, std::size_t* got);
WaitOutcome write_waiting(int fd, const void* bytes, std::size_t count, std::size_t* taken);

// Opens the regular file that path_fd (an O_PATH descriptor) is, once more and with flags,
// waiting as a plain open waits: for another process's lease on it (fcntl F_SETLEASE) to be
// given up. An open without waiting (O_NONBLOCK, as for a file that could be a FIFO) gives
// EWOULDBLOCK instead; reopening the same file, not its name, keeps that wait to a regular
// file. As open_waiting.
WaitOutcome reopen_waiting(int path_fd, int flags, int* fd);

// Closes fd; gives its errno, if any.
SystemError close_descriptor(int fd);

}  // namespace quimbelo
