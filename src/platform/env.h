#pragma once
// Everything the program asks of the operating system goes through this one interface, so a
// test can put a wrapper in between that fails any call it chooses.
//
// Every call that can fail gives an error number (platform/error_numbers.h), 0 on success.

#include <cstddef>
#include <cstdint>

namespace quimbelo {

using Handle = int;

inline constexpr Handle kStandardInput = 0;
inline constexpr Handle kStandardOutput = 1;
inline constexpr Handle kStandardError = 2;  // takes the one-line diagnostic after a failure
inline constexpr Handle kConsole = -2;       // the screen the banner goes to, never standard output

// How a replacement (Env::create_replacement) reaches the disk.
enum class Replacement : uint8_t {
  // Small content that must never be lost: it takes effect on disk before it takes the old
  // content's place, and the same bytes leave the file untouched.
  durable,
  // Content that the next run writes again: it only takes the old content's place whole.
  quick,
};

// The most a durable replacement holds; a pass-on beyond it takes nothing.
inline constexpr std::size_t kDurableReplacementMaximum = 2048;

struct TimeOfDay {
  uint8_t hours;
  uint8_t minutes;
  uint8_t seconds;
  uint8_t hundredths;
};

class Env {
 public:
  virtual ~Env() = default;

  // Files. A name is a NUL-terminated path, relative to the current directory.
  virtual int open_existing(const char* name, Handle* handle) = 0;
  // Creates or empties the file.
  virtual int create_file(const char* name, Handle* handle) = 0;
  // Opens a file so that what is written replaces its content only at a successful close:
  // until then, and after any failure, the previous content (or no file) is what everyone
  // sees, wherever the platform can keep it so (the Linux layer says where it cannot, in
  // platform/replacement.h). The file may exist or not; a read-only one fails at once. A
  // device or FIFO is simply written.
  virtual int create_replacement(const char* name, Replacement kind, Handle* handle) = 0;
  virtual int fetch(Handle handle, uint8_t* buffer, std::size_t capacity, std::size_t* got) = 0;
  virtual int pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                      std::size_t* taken) = 0;
  virtual int close(Handle handle) = 0;
  // Closes a file from create_replacement without letting it replace anything: what it was
  // to replace stays as it was. An Env whose replacements write in place may just close.
  virtual void discard(Handle handle) { close(handle); }
  virtual int is_character_device(Handle handle, bool* result) = 0;
  // The operating system's own code (errno) for the last file call that failed, 0 when it
  // gave none, as for a write that took fewer bytes than it was given.
  virtual int last_system_error() { return 0; }

  // The console. Bytes passed on to kConsole show as glyphs; writing to it never fails, but
  // gives kStopBreak when the break key is pending once the bytes are shown.
  virtual void clear_screen() = 0;
  // Reads and clears the break flag.
  virtual bool take_break() = 0;
  virtual void discard_keystrokes() = 0;

  // The process environment, as NUL-terminated "NAME=value" entries ending in a null pointer.
  virtual const char* const* environment() = 0;
  virtual TimeOfDay time_of_day() = 0;

  // The end of the run: restores the console and the signal handling, and removes what an
  // unfinished replacement left behind. The previous files stay as they were.
  virtual void finish() = 0;
};

}  // namespace quimbelo
