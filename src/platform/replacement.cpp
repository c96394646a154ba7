#include "platform/replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/errno_mapping.h"
#include "platform/error_numbers.h"
#include "platform/in_place_rewrite.h"
#include "platform/signal_flags.h"
#include "platform/system_calls.h"

namespace quimbelo {

namespace {

// errno becomes the error number of the call, and is kept in replacement.system_error.
ErrorNumber replacement_error(PendingReplacement& replacement, SystemError err, FileCall call,
                              const char* name = nullptr) {
  if (err.failed()) replacement.system_error = err;
  return error_number_from_errno(err, call, name);
}

ErrorNumber replacement_error(PendingReplacement& replacement, int err, FileCall call,
                              const char* name = nullptr) {
  return replacement_error(replacement, SystemError{err}, call, name);
}

void close_old(PendingReplacement& replacement) {
  // Only read: nothing of it can be lost.
  if (replacement.old.fd >= 0) static_cast<void>(close_descriptor(replacement.old.fd));
  replacement.old.fd = -1;
}

void end_replacement(PendingReplacement& replacement) {
  close_old(replacement);
  close_target(replacement.target);
  replacement.stage = ReplacementStage::none;
}

// ---- quick: streamed to a new file ----------------------------------------------------------

ErrorNumber begin_streaming(PendingReplacement& replacement, const char* name, Handle* handle) {
  TargetFile& old = replacement.old;
  bool exists = old.fd >= 0;
  CarriedAttributes attributes;
  bool same_file_possible =
      !exists || (old.status.st_nlink <= 1 && read_attributes(old.fd, old.status, attributes));
  TemporaryFile& temporary = replacement.temporary;
  SystemError err = same_file_possible ? make_temporary(replacement.target.directory_fd, temporary)
                                       : kNoSystemError;
  if (same_file_possible && (err.value == EACCES || err.value == EPERM) && exists) {
    same_file_possible = false;
  }
  if (same_file_possible && !err.failed() && exists &&
      carry_over(temporary.fd, attributes).failed()) {
    drop_temporary(temporary);
    same_file_possible = false;
  }
  if (!same_file_possible) {
    // The old file emptied and written directly, through the descriptor the walk opened.
    int fd = old.fd;
    old.fd = -1;
    end_replacement(replacement);
    if (repeat_if_interrupted([&] { return ftruncate(fd, 0); }) != 0) {
      err = SystemError{errno};
      static_cast<void>(close_descriptor(fd));
      return replacement_error(replacement, err, FileCall::create, name);
    }
    *handle = fd;
    return kOk;
  }
  if (err.failed()) {
    end_replacement(replacement);
    return replacement_error(replacement, err, FileCall::create, name);
  }
  replacement.has_old_mode = exists;
  replacement.old_mode = exists ? attributes.mode : 0;
  close_old(replacement);  // opened only to learn that it may be written and what it is like
  replacement.stage = ReplacementStage::streaming;
  *handle = temporary.fd;
  return kOk;
}

ErrorNumber complete_streaming(PendingReplacement& replacement) {
  TemporaryFile& temporary = replacement.temporary;
  // An ending signal that came while the file was written leaves the previous one.
  if (terminate_requested()) {
    drop_temporary(temporary);
    end_replacement(replacement);
    return kStopTerminated;
  }
  // A flushed replacement reaches the disk before it takes the old content's place.
  if (replacement.kind == Replacement::flushed &&
      repeat_if_interrupted([&] { return fsync(temporary.fd); }) != 0) {
    SystemError failed{errno};
    drop_temporary(temporary);
    end_replacement(replacement);
    return replacement_error(replacement, failed, FileCall::close);
  }
  SystemError err =
      give_final_mode(temporary, replacement.has_old_mode ? &replacement.old_mode : nullptr);
  if (!err.failed()) err = name_temporary(temporary);
  if (!err.failed()) {
    err = rename_temporary(temporary, replacement.target.name);
  } else {
    drop_temporary(temporary);
  }
  end_replacement(replacement);
  return replacement_error(replacement, err, FileCall::close);
}

// ---- durable: gathered, then compared, then renamed or rewritten -----------------------------

// What the close knows of the old file: its first bytes (all of them when it is short).
struct OldContent {
  uint8_t bytes[kReadBytesKept];
  std::size_t length;
};

// Reads the old file's first bytes into old; false when they cannot be read.
bool read_old(int fd, const struct stat& status, OldContent& old) {
  return read_start(fd, status, old.bytes, &old.length);
}

// Whether the old file, of this status and content, is still what was read (always, when the
// settings were not read under this name).
bool as_read(const PendingReplacement& replacement, const struct stat& status,
             const OldContent& old) {
  return replacement.read == nullptr ||
         still_as_read(*replacement.read, status, old.bytes, old.length);
}

bool holds_exactly(const OldContent& old, const struct stat& status, const uint8_t* bytes,
                   std::size_t length) {
  return status.st_size == static_cast<off_t>(length) && old.length == length &&
         std::memcmp(old.bytes, bytes, length) == 0;
}

ErrorNumber complete_in_place(PendingReplacement& replacement, const OldContent& old) {
  int fd = replacement.old.fd;
  replacement.old.fd = -1;
  InPlaceOutcome outcome = rewrite_in_place(fd, replacement.gathered, replacement.gathered_length,
                                            old.bytes, old.length);
  if (outcome.system_error.failed()) replacement.system_error = outcome.system_error;
  return outcome.error;
}

// The last look before the rename: the name still leads to the old file, and nothing has
// written to it since its bytes were compared with the bytes read (a write moves its change
// time). Its descriptor is closed by then, so that the new file needs no second one.
bool unchanged_at_the_last_moment(const PendingReplacement& replacement) {
  const struct stat& compared = replacement.old.status;
  struct stat now;
  return fstatat(replacement.target.directory_fd, replacement.target.name, &now,
                 AT_SYMLINK_NOFOLLOW) == 0 &&
         now.st_dev == compared.st_dev && now.st_ino == compared.st_ino &&
         now.st_size == compared.st_size && now.st_ctim.tv_sec == compared.st_ctim.tv_sec &&
         now.st_ctim.tv_nsec == compared.st_ctim.tv_nsec;
}

// The new file made the same file as the old one, filled and flushed, then renamed over it.
// Sets *in_place instead when no new file can be the same file.
ErrorNumber replace_by_rename(PendingReplacement& replacement, const CarriedAttributes* attributes,
                              bool* in_place) {
  TemporaryFile& temporary = replacement.temporary;
  SystemError err = make_temporary(replacement.target.directory_fd, temporary);
  if ((err.value == EACCES || err.value == EPERM) && attributes != nullptr) {
    *in_place = true;
    return kOk;
  }
  if (err.failed()) return replacement_error(replacement, err, FileCall::create);
  if (attributes != nullptr && carry_over(temporary.fd, *attributes).failed()) {
    drop_temporary(temporary);
    *in_place = true;
    return kOk;
  }
  std::size_t length = replacement.gathered_length;
  std::size_t taken = 0;
  WaitOutcome written = write_waiting(temporary.fd, replacement.gathered, length, &taken);
  ErrorNumber error = kOk;
  if (written.terminated) {
    error = kStopTerminated;
  } else if (written.error.failed()) {
    error = replacement_error(replacement, written.error, FileCall::pass_on);
  } else if (taken < length) {
    error = kErrorDiskFull;
  } else if (repeat_if_interrupted([&] { return fsync(temporary.fd); }) != 0) {
    error = replacement_error(replacement, errno, FileCall::pass_on);
  }
  if (error == kOk) {
    const mode_t* mode = attributes != nullptr ? &attributes->mode : nullptr;
    err = give_final_mode(temporary, mode);
    if (err.failed()) error = replacement_error(replacement, err, FileCall::close);
  }
  // The last moment at which an ending signal leaves the old file.
  if (error == kOk && terminate_requested()) error = kStopTerminated;
  if (error == kOk && attributes != nullptr && !unchanged_at_the_last_moment(replacement)) {
    error = kLeftAsChanged;
  }
  if (error == kOk) {
    err = name_temporary(temporary);
    if (err.failed()) error = replacement_error(replacement, err, FileCall::close);
  }
  if (error != kOk) {
    drop_temporary(temporary);
    return error;
  }
  return replacement_error(replacement, rename_temporary(temporary, replacement.target.name),
                           FileCall::close);
}

// The old file open again for the in-place rewrite, if it is still the file compared.
ErrorNumber reopen_old(PendingReplacement& replacement) {
  if (!unchanged_at_the_last_moment(replacement)) return kLeftAsChanged;
  int fd = repeat_if_interrupted([&] {
    return openat(replacement.target.directory_fd, replacement.target.name,
                  O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  });
  if (fd < 0) return replacement_error(replacement, errno, FileCall::close);
  struct stat status;
  if (fstat(fd, &status) != 0 || status.st_dev != replacement.old.status.st_dev ||
      status.st_ino != replacement.old.status.st_ino) {
    static_cast<void>(close_descriptor(fd));
    return kLeftAsChanged;
  }
  replacement.old.fd = fd;
  return kOk;
}

ErrorNumber complete_durable(PendingReplacement& replacement) {
  if (terminate_requested()) return kStopTerminated;
  const uint8_t* bytes = replacement.gathered;
  std::size_t length = replacement.gathered_length;
  TargetFile& old = replacement.old;
  if (old.fd < 0) {
    // The file read has gone from where its name led; without a read, a new file is made.
    if (replacement.read != nullptr) return kLeftAsChanged;
    bool in_place = false;
    return replace_by_rename(replacement, nullptr, &in_place);
  }
  OldContent content;
  if (fstat(old.fd, &old.status) != 0)
    return replacement_error(replacement, errno, FileCall::close);
  if (!read_old(old.fd, old.status, content)) {
    if (replacement.read != nullptr) return kLeftAsChanged;
    content.length = 0;  // unreadable: written anew, with nothing to put back
  }
  // The bytes it is to get, whoever wrote them: nothing is lost, nothing to tell.
  if (holds_exactly(content, old.status, bytes, length)) {
    SystemError err = close_descriptor(old.fd);
    old.fd = -1;
    return replacement_error(replacement, err, FileCall::close);
  }
  if (!as_read(replacement, old.status, content)) return kLeftAsChanged;
  CarriedAttributes attributes;
  if (old.status.st_nlink > 1 || !read_attributes(old.fd, old.status, attributes)) {
    return complete_in_place(replacement, content);
  }
  close_old(replacement);  // only read: nothing of it can be lost
  bool in_place = false;
  ErrorNumber error = replace_by_rename(replacement, &attributes, &in_place);
  if (!in_place) return error;
  // No new file can be the same file: the old one, opened once more through the directory the
  // walk ended in, must still be the one compared.
  error = reopen_old(replacement);
  if (error != kOk) return error;
  return complete_in_place(replacement, content);
}

}  // namespace

ErrorNumber begin_replacement(PendingReplacement& replacement, const char* name, Replacement kind,
                              const LastRead* read, Handle* handle) {
  abandon_replacement(replacement);  // one at a time
  replacement.system_error = kNoSystemError;
  replacement.kind = kind;
  // Opening it for writing, without emptying it, fails now for a read-only file or file
  // system and for whatever the protections refuse, before anything is written.
  int access = kind == Replacement::durable ? O_RDWR : O_WRONLY;
  WaitOutcome walked = open_target(name, access, replacement.target, replacement.old);
  if (walked.terminated) return kStopTerminated;
  if (walked.error.failed()) {
    return replacement_error(replacement, walked.error, FileCall::create, name);
  }
  TargetFile& old = replacement.old;
  bool exists = old.fd >= 0;
  if (exists && !S_ISREG(old.status.st_mode)) {
    if (kind == Replacement::durable) {
      end_replacement(replacement);
      return replacement_error(replacement, EPERM, FileCall::create, name);
    }
    *handle = old.fd;  // a character device or a FIFO with a reader is written directly
    old.fd = -1;
    end_replacement(replacement);
    return kOk;
  }
  if (kind != Replacement::durable) return begin_streaming(replacement, name, handle);
  // The write-back goes only to the file read under this name: compared at the close.
  replacement.read = read != nullptr && last_read_named(*read, name) ? read : nullptr;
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

bool is_replacement_handle(const PendingReplacement& replacement, Handle handle) {
  switch (replacement.stage) {
    case ReplacementStage::gathering:
      return handle == kGatheredReplacement;
    case ReplacementStage::streaming:
      return handle == replacement.temporary.fd;
    case ReplacementStage::none:
      return false;
  }
  return false;
}

ErrorNumber complete_replacement(PendingReplacement& replacement) {
  if (replacement.stage == ReplacementStage::streaming) return complete_streaming(replacement);
  ErrorNumber error = complete_durable(replacement);
  end_replacement(replacement);
  return error;
}

void abandon_replacement(PendingReplacement& replacement) {
  if (replacement.stage == ReplacementStage::streaming) drop_temporary(replacement.temporary);
  if (replacement.stage != ReplacementStage::none) end_replacement(replacement);
}

}  // namespace quimbelo
