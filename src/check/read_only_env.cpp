/*
 * Forwards reading, closing and queries to the Linux platform object, while calls that would
 * create a file fail with access denied. Output passes only to the two standard streams, where
 * partial writes are repeated until the whole buffer is out.
 */
#include "check/read_only_env.h"

#include "platform/error_numbers.h"

namespace quimbelo {

ErrorNumber ReadOnlyEnv::open_existing(const char* name, Handle* handle) {
  return linux_.open_existing(name, handle);
}

// Leaves the handle unset, so a caller has to look at the error number first.
ErrorNumber ReadOnlyEnv::create_file(const char*, Handle*) {
  return kErrorAccessDenied;
}

ErrorNumber ReadOnlyEnv::create_replacement(const char*, Replacement, Handle*) {
  return kErrorAccessDenied;
}

ErrorNumber ReadOnlyEnv::fetch(Handle handle, uint8_t* buffer, std::size_t capacity,
                               std::size_t* got) {
  return linux_.fetch(handle, buffer, capacity, got);
}

ErrorNumber ReadOnlyEnv::pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                                 std::size_t* taken) {
  *taken = 0;
  // Tested before the loop, so a refused handle gets the error even when count is 0.
  if (handle != kStandardOutput && handle != kStandardError) return kErrorAccessDenied;
  // A pipe may take fewer bytes at a time; what it took is written again from there on.
  while (*taken < count) {
    std::size_t n = 0;
    ErrorNumber error = linux_.pass_on(handle, bytes + *taken, count - *taken, &n);
    // Success with no bytes taken would repeat this loop forever, so it counts as a full disk.
    if (error == kOk && n == 0) error = kErrorDiskFull;
    if (error != kOk) {
      *taken = 0;
      // The count goes back to 0 even if earlier rounds wrote bytes: it tells all or nothing.
      return error;
    }
    *taken += n;
  }
  return kOk;
}

ErrorNumber ReadOnlyEnv::close(Handle handle) {
  return linux_.close(handle);
}

void ReadOnlyEnv::discard(Handle handle) {
  linux_.discard(handle);
}

ErrorNumber ReadOnlyEnv::is_character_device(Handle handle, bool* result) {
  return linux_.is_character_device(handle, result);
}

SystemError ReadOnlyEnv::last_system_error() {
  return linux_.last_system_error();
}

const char* const* ReadOnlyEnv::environment() {
  return linux_.environment();
}

}  // namespace quimbelo
