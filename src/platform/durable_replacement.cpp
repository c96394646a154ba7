// The close of a durable replacement: leave the file alone when it already holds the bytes,
// else replace it whole by rename, else rewrite it in place without ever truncating first.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/errno_mapping.h"
#include "platform/error_numbers.h"
#include "platform/file_attributes.h"
#include "platform/replacement.h"
#include "platform/signal_flags.h"
#include "platform/system_calls.h"

namespace quimbelo {

namespace {

ErrorNumber write_error(PendingReplacement& replacement, SystemError err) {
  return replacement_error(replacement, err, FileCall::pass_on, nullptr);
}
ErrorNumber close_error(PendingReplacement& replacement, SystemError err) {
  return replacement_error(replacement, err, FileCall::close, nullptr);
}

// Whether the open file holds exactly these bytes and nothing more.
bool holds_exactly(int fd, const struct stat& status, const uint8_t* bytes, std::size_t length) {
  if (status.st_size != static_cast<off_t>(length)) return false;
  uint8_t current[kDurableReplacementMaximum];
  std::size_t got = 0;
  while (got < length) {
    ssize_t n = repeat_if_interrupted(
        [&] { return pread(fd, current + got, length - got, static_cast<off_t>(got)); });
    if (n <= 0) return false;  // unreadable or shorter now: written anew
    got += static_cast<std::size_t>(n);
  }
  return std::memcmp(current, bytes, length) == 0;
}

// The whole content at the file's start in one write, then the rest cut off, then flushed: a
// kill between the steps leaves the new lines with at most some old bytes after them, which
// nothing reads. Closes fd.
ErrorNumber rewrite_in_place(PendingReplacement& replacement, int fd, const uint8_t* bytes,
                             std::size_t length) {
  ErrorNumber error = kOk;
  if (terminate_requested()) {
    error = kStopTerminated;  // an ending signal before the write leaves the file untouched
  } else {
    ssize_t n = repeat_if_interrupted([&] { return pwrite(fd, bytes, length, 0); });
    if (n < 0) {
      error = write_error(replacement, SystemError{errno});
    } else if (static_cast<std::size_t>(n) < length) {
      error = kErrorDiskFull;
    } else if (repeat_if_interrupted([&] { return ftruncate(fd, static_cast<off_t>(length)); }) !=
                   0 ||
               repeat_if_interrupted([&] { return fsync(fd); }) != 0) {
      error = write_error(replacement, SystemError{errno});
    }
  }
  SystemError err = close_descriptor(fd);
  return error != kOk ? error : close_error(replacement, err);  // the first failure wins
}

ErrorNumber reopen_in_place(PendingReplacement& replacement) {
  int fd = -1;
  WaitOutcome opened = open_waiting(replacement.target, O_RDWR, 0, &fd);
  if (opened.terminated) return kStopTerminated;
  if (!opened.done()) return close_error(replacement, opened.error);
  return rewrite_in_place(replacement, fd, replacement.gathered, replacement.gathered_length);
}

// The new file made the same file as the old one (attributes null when there is none), with
// the bytes, on disk. Sets *in_place instead when it cannot be the same file.
ErrorNumber fill_temporary(int fd, PendingReplacement& replacement,
                           const CarriedAttributes* attributes, bool* in_place) {
  if (attributes != nullptr && carry_over(fd, *attributes).failed()) {
    *in_place = true;
    return kOk;
  }
  std::size_t length = replacement.gathered_length;
  std::size_t taken = 0;
  WaitOutcome written = write_waiting(fd, replacement.gathered, length, &taken);
  if (written.terminated) return kStopTerminated;
  if (!written.done()) return write_error(replacement, written.error);
  if (taken < length) return kErrorDiskFull;
  if (repeat_if_interrupted([&] { return fsync(fd); }) != 0) {
    return write_error(replacement, SystemError{errno});
  }
  return kOk;
}

// Renames the filled new file over the old one. Sets *in_place instead when no new file can
// be the same file.
ErrorNumber replace_by_rename(PendingReplacement& replacement, const CarriedAttributes* attributes,
                              bool* in_place) {
  TemporaryFile& temporary = replacement.temporary;
  SystemError err = make_temporary(replacement.directory, temporary);
  if ((err.value == EACCES || err.value == EPERM) && attributes != nullptr) {
    *in_place = true;
    return kOk;
  }
  if (err.failed()) return replacement_error(replacement, err, FileCall::create, nullptr);
  ErrorNumber error = fill_temporary(temporary.fd, replacement, attributes, in_place);
  // The last moment at which an ending signal leaves the old file.
  if (error == kOk && !*in_place && terminate_requested()) error = kStopTerminated;
  if (error != kOk || *in_place) {
    drop_temporary(temporary);
    return error;
  }
  return close_error(replacement,
                     put_in_place(temporary, replacement.directory, replacement.target));
}

}  // namespace

ErrorNumber complete_durable(PendingReplacement& replacement) {
  if (terminate_requested()) return kStopTerminated;
  const uint8_t* bytes = replacement.gathered;
  std::size_t length = replacement.gathered_length;

  // The file as it is now: another run may have replaced it since it was read.
  int fd = -1;
  WaitOutcome opened = open_waiting(replacement.target, O_RDWR, 0, &fd);
  if (opened.terminated) return kStopTerminated;
  bool exists = opened.done();
  if (!exists && opened.error.value != ENOENT) return close_error(replacement, opened.error);
  struct stat status {};
  CarriedAttributes attributes;
  if (exists) {
    if (fstat(fd, &status) != 0) {
      SystemError err{errno};
      static_cast<void>(close_descriptor(fd));  // the first failure is the one reported
      return close_error(replacement, err);
    }
    if (holds_exactly(fd, status, bytes, length))
      return close_error(replacement, close_descriptor(fd));
    if (status.st_nlink > 1 || !read_attributes(fd, status, attributes)) {
      return rewrite_in_place(replacement, fd, bytes, length);
    }
    static_cast<void>(close_descriptor(fd));  // only read: nothing of it can be lost
  }
  bool in_place = false;
  ErrorNumber error = replace_by_rename(replacement, exists ? &attributes : nullptr, &in_place);
  return in_place ? reopen_in_place(replacement) : error;
}

}  // namespace quimbelo
