#include "platform/replacement.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/errno_mapping.h"
#include "platform/error_numbers.h"
#include "platform/file_attributes.h"
#include "platform/signal_flags.h"
#include "platform/system_calls.h"

namespace quimbelo {

namespace {

ErrorNumber create_error(PendingReplacement& replacement, SystemError err, const char* name) {
  return replacement_error(replacement, err, FileCall::create, name);
}

// The old file emptied and written directly.
ErrorNumber open_in_place(PendingReplacement& replacement, const char* name, Handle* handle) {
  WaitOutcome opened = open_waiting(replacement.target, O_WRONLY | O_TRUNC, 0, handle);
  if (opened.terminated) return kStopTerminated;
  return opened.done() ? kOk : create_error(replacement, opened.error, name);
}

// The new file beside the old one (status null when there is none), ready to be written.
ErrorNumber begin_streaming(PendingReplacement& replacement, const char* name, int probe,
                            const struct stat* status, Handle* handle) {
  CarriedAttributes attributes;
  bool same_file_possible =
      status == nullptr || (status->st_nlink <= 1 && read_attributes(probe, *status, attributes));
  // Opened only to learn that the file may be written and what it is like: nothing was
  // written, so its close has nothing to report.
  if (status != nullptr) static_cast<void>(close_descriptor(probe));
  if (!same_file_possible) return open_in_place(replacement, name, handle);

  TemporaryFile& temporary = replacement.temporary;
  SystemError err = make_temporary(replacement.directory, temporary);
  if ((err.value == EACCES || err.value == EPERM) && status != nullptr) {
    return open_in_place(replacement, name, handle);
  }
  if (err.failed()) return create_error(replacement, err, name);
  if (status != nullptr && carry_over(temporary.fd, attributes).failed()) {
    drop_temporary(temporary);
    return open_in_place(replacement, name, handle);
  }
  replacement.stage = ReplacementStage::streaming;
  *handle = temporary.fd;
  return kOk;
}

}  // namespace

ErrorNumber replacement_error(PendingReplacement& replacement, SystemError err, FileCall call,
                              const char* name) {
  if (err.failed()) replacement.system_error = err;
  return error_number_from_errno(err, call, name);
}

ErrorNumber begin_replacement(PendingReplacement& replacement, const char* name, Replacement kind,
                              Handle* handle) {
  abandon_replacement(replacement);  // one at a time
  replacement.system_error = kNoSystemError;
  SystemError err = resolve_target(name, replacement.target);
  if (err.failed()) return create_error(replacement, err, name);
  directory_of(replacement.target, replacement.directory);

  // Opening it for writing, without emptying it, fails now for a read-only file or file
  // system, before anything is written.
  int probe = -1;
  WaitOutcome opened = open_waiting(replacement.target, O_WRONLY, 0, &probe);
  if (opened.terminated) return kStopTerminated;
  bool exists = opened.done();
  if (!exists && opened.error.value != ENOENT) return create_error(replacement, opened.error, name);
  struct stat status {};
  if (exists && fstat(probe, &status) != 0) {
    err = SystemError{errno};
    static_cast<void>(close_descriptor(probe));  // the first failure is the one reported
    return replacement_error(replacement, err, FileCall::other, name);
  }
  if (exists && !S_ISREG(status.st_mode)) {
    *handle = probe;  // a device or a FIFO is written directly
    return kOk;
  }
  if (kind == Replacement::quick) {
    return begin_streaming(replacement, name, probe, exists ? &status : nullptr, handle);
  }
  // Opened only to learn that it may be written: nothing was written, so its close has nothing
  // to report.
  if (exists) static_cast<void>(close_descriptor(probe));
  replacement.stage = ReplacementStage::gathering;
  replacement.gathered_length = 0;
  *handle = kGatheredReplacement;
  return kOk;
}

void gather(PendingReplacement& replacement, const uint8_t* bytes, std::size_t count,
            std::size_t* taken) {
  std::size_t room = sizeof replacement.gathered - replacement.gathered_length;
  std::size_t n = count < room ? count : room;
  std::memcpy(replacement.gathered + replacement.gathered_length, bytes, n);
  replacement.gathered_length += n;
  *taken = n;
}

ErrorNumber complete_replacement(PendingReplacement& replacement) {
  if (replacement.stage == ReplacementStage::gathering) {
    ErrorNumber error = complete_durable(replacement);
    replacement.stage = ReplacementStage::none;
    return error;
  }
  TemporaryFile& temporary = replacement.temporary;
  replacement.stage = ReplacementStage::none;
  // An ending signal that came while the file was written leaves the previous one.
  if (terminate_requested()) {
    drop_temporary(temporary);
    return kStopTerminated;
  }
  SystemError err = put_in_place(temporary, replacement.directory, replacement.target);
  return replacement_error(replacement, err, FileCall::close, nullptr);
}

void abandon_replacement(PendingReplacement& replacement) {
  if (replacement.stage == ReplacementStage::streaming) drop_temporary(replacement.temporary);
  replacement.stage = ReplacementStage::none;
}

}  // namespace quimbelo
