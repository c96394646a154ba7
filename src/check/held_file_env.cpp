/*
 * Routes each call by its handle or name: the held file's reading goes to the bytes in memory, the
 * durable replacement to a second buffer, and the rest to the Env below. hold_file has to come
 * before the open_existing that is to be served from memory. There is one reading position, so
 * opening the held name again rewinds a reading under way. The real file stays open below until
 * release_held, because a reading may go on past the held bytes.
 */
#include "check/held_file_env.h"

#include <cstdio>
#include <cstring>

#include "platform/error_numbers.h"
#include "platform/path_queries.h"

namespace quimbelo {

ErrorNumber HeldFileEnv::hold_file(const char* name) {
  release_held();
  ErrorNumber error = target()->open_existing(name, &held_descriptor_);
  // The name is still empty here, so a later open_existing goes to the Env below.
  if (error != kOk) return error;
  std::snprintf(held_name_, sizeof held_name_, "%s", name);
  // A file of exactly kHeldMaximum bytes fills the buffer before a fetch can report its end, so it
  // does not count as whole; a reading then learns of the end from the file itself.
  while (held_length_ < kHeldMaximum) {
    std::size_t got = 0;
    error =
        target()->fetch(held_descriptor_, held_ + held_length_, kHeldMaximum - held_length_, &got);
    if (error != kOk) {
      held_read_error_ = error;
      // Taken at once, as later calls to the Env below may change its last error. Bytes read
      // before the failure stay held and are served first.
      held_read_errno_ = target()->last_system_error();
      break;
    }
    if (got == 0) {
      held_whole_ = true;
      break;
    }
    held_length_ += got;
  }
  // The descriptor now stands just after the held bytes, where a longer reading goes on.
  live_offset_ = static_cast<int64_t>(held_length_);
  held_size_ = live_offset_;
  if (!held_whole_) return file_size(held_descriptor_, &held_size_);
  return kOk;
}

// The write-back buffer is left alone, so written_back still gives its bytes after the release.
void HeldFileEnv::release_held() {
  if (held_descriptor_ >= 0) target()->discard(held_descriptor_);
  held_descriptor_ = -1;
  held_name_[0] = '\0';
  held_whole_ = false;
  held_read_error_ = kOk;
  held_read_errno_ = kNoSystemError;
  held_size_ = 0;
  held_position_ = 0;
  live_offset_ = 0;
  held_length_ = 0;
}

// The view points into the held buffer, which the next hold_file overwrites. An offset outside the
// held bytes gives an empty view.
TextView HeldFileEnv::held_bytes(int64_t offset) const {
  if (offset < 0 || offset >= static_cast<int64_t>(held_length_)) return TextView();
  return TextView(held_ + offset,
                  static_cast<int>(held_length_ - static_cast<std::size_t>(offset)));
}

// Of a 70,000-byte file the first 65,536 come from memory and the other 4,464 through the
// descriptor. A request across that border gets only the held part, and the next call goes on from
// there. At the end of a file held whole no branch applies, and got stays 0.
ErrorNumber HeldFileEnv::fetch_held(uint8_t* buffer, std::size_t capacity, std::size_t* got) {
  *got = 0;
  std::size_t position = static_cast<std::size_t>(held_position_);
  if (position < held_length_) {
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
      // The file has already been read beyond this position, so the reading is refused with an
      // error number of its own.
      told_errno_ = file_too_large_errno();
      held_error_told_ = true;
      return kErrorOtherFailure;
    }
    ErrorNumber error = target()->fetch(held_descriptor_, buffer, capacity, got);
    if (error != kOk) return error;
    live_offset_ += static_cast<int64_t>(*got);
  }
  held_position_ += static_cast<int64_t>(*got);
  return kOk;
}

ErrorNumber HeldFileEnv::open_existing(const char* name, Handle* handle) {
  held_error_told_ = false;
  if (held_name_[0] == '\0' || std::strcmp(name, held_name_) != 0) {
    return target()->open_existing(name, handle);
  }
  *handle = kHeldReading;
  held_position_ = 0;
  return kOk;
}

ErrorNumber HeldFileEnv::create_replacement(const char* name, Replacement kind, Handle* handle) {
  if (kind != Replacement::durable) return target()->create_replacement(name, kind, handle);
  // Each write-back starts empty and replaces the one before; the name plays no part.
  write_back_length_ = 0;
  *handle = kWriteBack;
  return kOk;
}

ErrorNumber HeldFileEnv::fetch(Handle handle, uint8_t* buffer, std::size_t capacity,
                               std::size_t* got) {
  if (handle == kHeldReading) return fetch_held(buffer, capacity, got);
  return target()->fetch(handle, buffer, capacity, got);
}

ErrorNumber HeldFileEnv::pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                                 std::size_t* taken) {
  if (handle != kWriteBack) return target()->pass_on(handle, bytes, count, taken);
  std::size_t room = kDurableReplacementMaximum - static_cast<std::size_t>(write_back_length_);
  // Once the buffer is full, taken is less than count, down to 0, while the result is still kOk;
  // the caller has to look at taken.
  std::size_t n = count < room ? count : room;
  std::memcpy(write_back_ + write_back_length_, bytes, n);
  write_back_length_ += static_cast<int>(n);
  *taken = n;
  return kOk;
}

ErrorNumber HeldFileEnv::close(Handle handle) {
  // Closing an own handle ends nothing: the descriptor stays open for another reading, and the
  // written bytes stay for the comparison.
  return is_own(handle) ? kOk : target()->close(handle);
}

void HeldFileEnv::discard(Handle handle) {
  if (!is_own(handle)) target()->discard(handle);
}

ErrorNumber HeldFileEnv::is_character_device(Handle handle, bool* result) {
  if (!is_own(handle)) return target()->is_character_device(handle, result);
  *result = false;
  return kOk;
}

SystemError HeldFileEnv::last_system_error() {
  // A failure told from memory has its own saved number, since the Env below may have had other
  // calls since. The next open_existing clears the mark.
  return held_error_told_ ? told_errno_ : target()->last_system_error();
}

}  // namespace quimbelo
