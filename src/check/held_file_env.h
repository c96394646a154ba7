#pragma once
// QUIMBELO.CFG held in memory for the check, over the Env that reads the disk.
//
// The file is read from the disk once (hold_file): its bytes stay here, and every reading of
// it is served from them, so all findings tell of one version of the file whatever changes it
// meanwhile. Of a file larger than kHeldMaximum only the first bytes are held; a reading past
// them takes the rest from the file, and only one reading may do that. The settings'
// write-back (a durable replacement) goes to memory, where the check compares it with the
// file. Every other call goes on to the Env below.

#include <cstddef>
#include <cstdint>

#include "platform/env_wrapper.h"
#include "text/bounded_string.h"

namespace quimbelo {

inline constexpr std::size_t kHeldMaximum = 1 << 16;

class HeldFileEnv final : public EnvWrapper {
 public:
  explicit HeldFileEnv(Env* target) : EnvWrapper(target) {}

  // Opens name and reads it, up to kHeldMaximum bytes; gives the open's error number. A
  // failed read is kept for the reading that comes to it. From here on open_existing of name
  // reads the held bytes, until release_held.
  [[nodiscard]] ErrorNumber hold_file(const char* name);
  void release_held();
  // The held bytes from offset on, as far as they were read.
  TextView held_bytes(int64_t offset) const;
  // The size of the held file: the bytes read when the whole file is held, else its size when
  // it was opened.
  int64_t held_size() const { return held_size_; }
  // What the last write-back of the settings would have stored.
  TextView written_back() const { return TextView(write_back_, write_back_length_); }

  ErrorNumber open_existing(const char* name, Handle* handle) override;
  // Only the durable replacement, the settings' write-back, is taken, and only in memory.
  ErrorNumber create_replacement(const char* name, Replacement kind, Handle* handle) override;
  ErrorNumber fetch(Handle handle, uint8_t* buffer, std::size_t capacity,
                    std::size_t* got) override;
  ErrorNumber pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                      std::size_t* taken) override;
  ErrorNumber close(Handle handle) override;
  void discard(Handle handle) override;
  ErrorNumber is_character_device(Handle handle, bool* result) override;
  SystemError last_system_error() override;

 private:
  static constexpr Handle kHeldReading = kWrapperHandles;
  static constexpr Handle kWriteBack = kWrapperHandles - 1;

  static bool is_own(Handle handle) { return handle == kHeldReading || handle == kWriteBack; }
  ErrorNumber fetch_held(uint8_t* buffer, std::size_t capacity, std::size_t* got);

  uint8_t write_back_[kDurableReplacementMaximum] = {};
  int write_back_length_ = 0;

  char held_name_[kTextMaximum + 1] = {};  // empty while no file is held
  Handle held_descriptor_ = -1;            // the held file's handle in the Env below
  bool held_whole_ = false;                // the file ended within the held bytes
  ErrorNumber held_read_error_ = kOk;      // the read that stopped the holding failed with this
  SystemError held_read_errno_ = kNoSystemError;
  bool held_error_told_ = false;  // the last failure was a held reading's: told_errno_ is its
  SystemError told_errno_ = kNoSystemError;
  int64_t held_size_ = 0;
  int64_t held_position_ = 0;  // of the reading of the held file
  int64_t live_offset_ = 0;    // how far the file itself has been read
  std::size_t held_length_ = 0;
  uint8_t held_[kHeldMaximum];  // filled by hold_file before it is read
};

}  // namespace quimbelo
