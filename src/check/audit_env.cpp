/*
 * Serves the audit's file calls while creating no file: reads go to Linux or to a copy held in
 * memory, a durable replacement goes into a buffer, and standard output gets the bytes raw or as
 * glyphs. hold_file fills the copy; from then until release_held, open_existing of the same name
 * hands out kHeldFileReading, which fetch serves through fetch_held. Opening a file also makes its
 * handle the watched one, and each successful fetch from it passes the block on to watch.
 */
#include "check/audit_env.h"

#include <cstdio>
#include <cstring>

#include "check/terminal_glyphs.h"
#include "platform/error_numbers.h"
#include "platform/path_queries.h"

namespace quimbelo {

void AuditEnv::watch(const uint8_t* bytes, std::size_t count) {
  if (count == 0) return;  // the end of the data: the last block stays for byte_at
  uint8_t before[2] = {byte_at(fetched_ - 2), byte_at(fetched_ - 1)};
  std::memcpy(before_block_, before, 2);
  block_ = bytes;
  block_start_ = fetched_;
  block_used_ = count;
  fetched_ += static_cast<int64_t>(count);
}

// Linux may take only part of the bytes, so the loop goes on behind what was taken. With count 0
// no call is made.
ErrorNumber AuditEnv::print(Handle stream, const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    std::size_t taken = 0;
    ErrorNumber error = linux_.pass_on(stream, bytes, count, &taken);
    if (error != kOk) return error;
    // Without this a stream that takes nothing and reports no error would keep the loop running
    // forever.
    if (taken == 0) return kErrorDiskFull;
    bytes += taken;
    count -= taken;
  }
  return kOk;
}

ErrorNumber AuditEnv::show(const uint8_t* bytes, std::size_t count) {
  if (screen_output_ == ScreenOutput::code_page_bytes) return print(kStandardOutput, bytes, count);
  uint8_t converted[256 * kUtf8GlyphMaximum];
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    uint8_t glyph[kUtf8GlyphMaximum];
    int n = terminal_utf8(bytes[i], glyph);
    // Prints what has gathered before a glyph that would not fit. The buffer has room for 256
    // glyphs of the greatest length, so this happens after at least 256 input bytes.
    if (used + static_cast<std::size_t>(n) > sizeof converted) {
      ErrorNumber error = print(kStandardOutput, converted, used);
      if (error != kOk) return error;
      used = 0;
    }
    std::memcpy(converted + used, glyph, static_cast<std::size_t>(n));
    used += static_cast<std::size_t>(n);
  }
  return print(kStandardOutput, converted, used);
}

ErrorNumber AuditEnv::hold_file(const char* name) {
  release_held();
  ErrorNumber error = linux_.open_existing(name, &held_descriptor_);
  if (error != kOk) return error;
  std::snprintf(held_name_, sizeof held_name_, "%s", name);
  while (held_length_ < kHeldMaximum) {
    std::size_t got = 0;
    error = linux_.fetch(held_descriptor_, held_ + held_length_, kHeldMaximum - held_length_, &got);
    if (error != kOk) {
      // The failure is kept, not returned: the bytes read before it stay usable, and fetch_held
      // gives the error once they are used up. The system error is copied now because later calls
      // through linux_ may replace it.
      held_read_error_ = error;
      held_read_errno_ = linux_.last_system_error();
      break;
    }
    // Only a fetch of 0 bytes proves the end. A file of exactly 65536 bytes fills held_ first, so
    // held_whole_ stays false and a later reading asks the descriptor for more.
    if (got == 0) {
      held_whole_ = true;
      break;
    }
    held_length_ += got;
  }
  live_offset_ = static_cast<int64_t>(held_length_);
  held_size_ = live_offset_;
  if (!held_whole_) return file_size(held_descriptor_, &held_size_);
  return kOk;
}

void AuditEnv::release_held() {
  if (held_descriptor_ >= 0) linux_.discard(held_descriptor_);
  held_descriptor_ = -1;
  // With an empty name open_existing goes to the disk again.
  held_name_[0] = '\0';
  held_whole_ = false;
  held_read_error_ = kOk;
  held_read_errno_ = kNoSystemError;
  held_size_ = 0;
  held_position_ = 0;
  live_offset_ = 0;
  held_length_ = 0;
}

TextView AuditEnv::held_bytes(int64_t offset) const {
  if (offset < 0 || offset >= static_cast<int64_t>(held_length_)) return TextView();
  return TextView(held_ + offset,
                  static_cast<int>(held_length_ - static_cast<std::size_t>(offset)));
}

ErrorNumber AuditEnv::fetch_held(uint8_t* buffer, std::size_t capacity, std::size_t* got) {
  *got = 0;
  std::size_t position = static_cast<std::size_t>(held_position_);
  if (position < held_length_) {
    // A block stops where the held bytes stop and is not filled up from the file: with 100 bytes
    // left and a capacity of 4096 it gives 100.
    std::size_t n = held_length_ - position < capacity ? held_length_ - position : capacity;
    std::memcpy(buffer, held_ + position, n);
    *got = n;
  } else if (held_read_error_ != kOk) {
    told_errno_ = held_read_errno_;
    held_error_told_ = true;
    return held_read_error_;
  } else if (!held_whole_) {
    // Beyond the held bytes the file is read on, once: a second reading there would read
    // what may have changed since.
    if (held_position_ != live_offset_) {
      told_errno_ = file_too_large_errno();
      held_error_told_ = true;
      return kErrorOtherFailure;
    }
    ErrorNumber error = linux_.fetch(held_descriptor_, buffer, capacity, got);
    if (error != kOk) return error;
    live_offset_ += static_cast<int64_t>(*got);
  }
  // A file held whole falls through to here with *got at 0, which is the end of the file for the
  // reader.
  held_position_ += static_cast<int64_t>(*got);
  return kOk;
}

SystemError AuditEnv::last_system_error() {
  // A failure told from memory made no system call of its own, so linux_ would answer for some
  // other call.
  return held_error_told_ ? told_errno_ : linux_.last_system_error();
}

ErrorNumber AuditEnv::open_existing(const char* name, Handle* handle) {
  held_error_told_ = false;
  ErrorNumber error = kOk;
  // The first test keeps an empty name from matching while no file is held.
  if (held_name_[0] != '\0' && std::strcmp(name, held_name_) == 0) {
    *handle = kHeldFileReading;
    // There is one position for the held file, so a new open restarts any reading still under way.
    held_position_ = 0;
  } else {
    error = linux_.open_existing(name, handle);
  }
  if (error != kOk) return error;
  watched_ = *handle;
  fetched_ = 0;
  block_start_ = 0;
  // byte_at never follows this null pointer, because block_used_ is 0 as well.
  block_ = nullptr;
  block_used_ = 0;
  std::memset(before_block_, 0, 2);
  return kOk;
}

ErrorNumber AuditEnv::create_file(const char*, Handle*) {
  return kErrorAccessDenied;  // the audit writes no file
}

ErrorNumber AuditEnv::create_replacement(const char*, Replacement kind, Handle* handle) {
  // Only the settings' write-back is made, and only in memory; the audit writes no file.
  if (kind != Replacement::durable) return kErrorAccessDenied;
  // Starting over drops the previous write-back, so written_back gives only the last one.
  write_back_length_ = 0;
  *handle = kInMemoryWriteBack;
  return kOk;
}

ErrorNumber AuditEnv::fetch(Handle handle, uint8_t* buffer, std::size_t capacity,
                            std::size_t* got) {
  ErrorNumber error = handle == kHeldFileReading ? fetch_held(buffer, capacity, got)
                                                 : linux_.fetch(handle, buffer, capacity, got);
  if (error != kOk) return error;
  // The offsets count this handle's bytes alone; a fetch from another handle must not move them.
  if (handle == watched_) watch(buffer, *got);
  return kOk;
}

ErrorNumber AuditEnv::pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                              std::size_t* taken) {
  *taken = 0;
  if (handle == kInMemoryWriteBack) {
    // With the buffer full, n is 0 and the answer is still kOk: the caller learns of it only from
    // *taken.
    std::size_t room = kDurableReplacementMaximum - static_cast<std::size_t>(write_back_length_);
    std::size_t n = count < room ? count : room;
    std::memcpy(write_back_ + write_back_length_, bytes, n);
    write_back_length_ += static_cast<int>(n);
    *taken = n;
    return kOk;
  }
  if (handle != kStandardOutput) return kErrorAccessDenied;
  ErrorNumber error = show(bytes, count);
  // Counts the bytes handed in, not the UTF-8 bytes printed for them. After an error it stays 0
  // even if some were printed.
  if (error == kOk) *taken = count;
  return error;
}

ErrorNumber AuditEnv::close(Handle handle) {
  // Closing the held reading leaves held_descriptor_ open, since a reading past the held bytes
  // needs it; release_held lets it go.
  if (handle == kInMemoryWriteBack || handle == kHeldFileReading) return kOk;
  return linux_.close(handle);
}

void AuditEnv::discard(Handle handle) {
  if (handle != kInMemoryWriteBack && handle != kHeldFileReading) linux_.discard(handle);
}

ErrorNumber AuditEnv::is_character_device(Handle handle, bool* result) {
  if (handle == kInMemoryWriteBack || handle == kHeldFileReading) {
    *result = false;
    return kOk;
  }
  return linux_.is_character_device(handle, result);
}

const char* const* AuditEnv::environment() {
  return linux_.environment();
}

}  // namespace quimbelo
