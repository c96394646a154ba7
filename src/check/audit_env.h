#pragma once
// The platform of quimbelo-check: the Linux file calls for reading and nothing that writes a
// file or touches the terminal. The write-back of QUIMBELO.CFG goes to memory, where the audit
// compares it with the file; standard output takes a screen file as its code page 437 bytes or
// as their glyphs. The file opened last is watched, so the audit can see the bytes that ended
// the line it read last.
//
// QUIMBELO.CFG is read from the disk once (hold_file): its bytes stay here, and every reading
// of it in the audit is served from them, so all findings tell of one version of the file
// whatever changes it meanwhile. Of a file larger than kHeldMaximum only the first bytes are
// held; a reading past them takes the rest from the file, and only one reading may do that.

#include <cstddef>
#include <cstdint>

#include "platform/env.h"
#include "platform/linux_env.h"
#include "text/bounded_string.h"

namespace quimbelo {

inline constexpr std::size_t kHeldMaximum = 1 << 16;

enum class ScreenOutput : uint8_t { code_page_bytes, terminal_glyphs };

// Every call is written out here rather than inherited from a forwarding Env: a call added to
// Env later must be decided for this program, so that it cannot write a file unnoticed.
class AuditEnv final : public Env {
 public:
  void set_screen_output(ScreenOutput output) { screen_output_ = output; }

  // A byte of the watched file at an offset as read_offset gives it, no further back than two
  // bytes before the last block fetched; 0 outside that.
  uint8_t byte_at(int64_t offset) const {
    int64_t index = offset - block_start_;
    if (index >= 0 && index < static_cast<int64_t>(block_used_)) return block_[index];
    if (index == -2 || index == -1) return before_block_[index + 2];
    return 0;
  }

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
  // Writes bytes to standard output or standard error as they are.
  ErrorNumber print(Handle stream, const uint8_t* bytes, std::size_t count);

  ErrorNumber open_existing(const char* name, Handle* handle) override;
  ErrorNumber create_file(const char* name, Handle* handle) override;
  ErrorNumber create_replacement(const char* name, Replacement kind, Handle* handle) override;
  ErrorNumber fetch(Handle handle, uint8_t* buffer, std::size_t capacity,
                    std::size_t* got) override;
  ErrorNumber pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                      std::size_t* taken) override;
  ErrorNumber close(Handle handle) override;
  void discard(Handle handle) override;
  ErrorNumber is_character_device(Handle handle, bool* result) override;
  SystemError last_system_error() override;
  void clear_screen() override {}
  bool take_break() override { return false; }
  void discard_keystrokes() override {}
  const char* const* environment() override;
  // A fixed time: the draw of the write-back plays no part in the audit.
  TimeOfDay time_of_day() override { return TimeOfDay{0, 0, 0, 0}; }
  void finish() override {}

 private:
  void watch(const uint8_t* bytes, std::size_t count);
  ErrorNumber show(const uint8_t* bytes, std::size_t count);
  ErrorNumber fetch_held(uint8_t* buffer, std::size_t capacity, std::size_t* got);

  LinuxEnv linux_{};  // never started: no console, no signal handling
  ScreenOutput screen_output_ = ScreenOutput::code_page_bytes;

  Handle watched_ = -1;
  int64_t fetched_ = 0;      // bytes of the watched file fetched so far
  int64_t block_start_ = 0;  // the offset of the last block fetched
  // The last block stays where it was fetched to: a text file only reads its buffer until it
  // fetches the next block.
  const uint8_t* block_ = nullptr;
  std::size_t block_used_ = 0;
  uint8_t before_block_[2] = {};  // the two bytes before it

  uint8_t write_back_[kDurableReplacementMaximum] = {};
  int write_back_length_ = 0;

  char held_name_[kTextMaximum + 1] = {};  // empty while no file is held
  Handle held_descriptor_ = -1;
  bool held_whole_ = false;            // the file ended within the held bytes
  ErrorNumber held_read_error_ = kOk;  // the read that stopped the holding failed with this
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
