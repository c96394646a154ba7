#include "platform/in_place_rewrite.h"

#include <unistd.h>

#include <cerrno>

#include "platform/errno_mapping.h"
#include "platform/error_numbers.h"
#include "platform/signal_flags.h"
#include "platform/system_calls.h"

namespace quimbelo {

namespace {

InPlaceOutcome failed(SystemError err, FileCall call) {
  return {error_number_from_errno(err, call, nullptr), err};
}

// The first written bytes back as they were, and the file back to its old length when the
// write went past it. Nothing better can be done if this fails too.
void put_back(int fd, std::size_t written, const uint8_t* old, std::size_t old_length) {
  std::size_t n = written < old_length ? written : old_length;
  if (n > 0) static_cast<void>(repeat_if_interrupted([&] { return pwrite(fd, old, n, 0); }));
  if (written > old_length) {
    static_cast<void>(
        repeat_if_interrupted([&] { return ftruncate(fd, static_cast<off_t>(old_length)); }));
  }
  static_cast<void>(repeat_if_interrupted([&] { return fsync(fd); }));
}

InPlaceOutcome write_whole(int fd, const uint8_t* bytes, std::size_t length, const uint8_t* old,
                           std::size_t old_length) {
  // An ending signal before the write leaves the file untouched.
  if (terminate_requested()) return {kStopTerminated, kNoSystemError};
  ssize_t n = repeat_if_interrupted([&] { return pwrite(fd, bytes, length, 0); });
  if (n < 0) return failed(SystemError{errno}, FileCall::pass_on);
  if (static_cast<std::size_t>(n) < length) {
    put_back(fd, static_cast<std::size_t>(n), old, old_length);
    return {kErrorDiskFull, kNoSystemError};
  }
  // A kill between these steps leaves the new lines with at most some old bytes after them,
  // which nothing reads.
  if (repeat_if_interrupted([&] { return ftruncate(fd, static_cast<off_t>(length)); }) != 0 ||
      repeat_if_interrupted([&] { return fsync(fd); }) != 0) {
    return failed(SystemError{errno}, FileCall::pass_on);
  }
  return {kOk, kNoSystemError};
}

}  // namespace

InPlaceOutcome rewrite_in_place(int fd, const uint8_t* bytes, std::size_t length,
                                const uint8_t* old, std::size_t old_length) {
  InPlaceOutcome outcome = write_whole(fd, bytes, length, old, old_length);
  SystemError err = close_descriptor(fd);
  if (outcome.error == kOk && err.failed()) return failed(err, FileCall::close);
  return outcome;
}

}  // namespace quimbelo
