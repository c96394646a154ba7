#pragma once
// Everything the program asks of the operating system goes through this one interface, so a
// test can put a wrapper in between (platform/env_wrapper.h) that fails any call it chooses.
//
// Every call that can fail gives an ErrorNumber (platform/error_numbers.h): kOk on success,
// else the number of the failure, or a stop. What an implementation must keep, whatever it is:
// - A failed open gives no handle to close. Every handle an open gave is closed or discarded
//   exactly once; a close frees it even when it fails.
// - At most one replacement is pending at a time: the caller closes or discards one before it
//   creates the next.
// - The standard streams and kConsole are there from the start and are never closed.
// - Where one step meets more than one failure (a pass-on and then the close), the first is the
//   one it gives: what came after may be only its consequence.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/error_numbers.h"

namespace quimbelo {

using Handle = int;

inline constexpr Handle kStandardInput = 0;
inline constexpr Handle kStandardOutput = 1;
inline constexpr Handle kStandardError = 2;  // takes the one-line diagnostic after a failure

// The handles that are not descriptors, in one list so that no two share a value. Descriptors
// are never negative, and -1 stands for no handle at all.
inline constexpr Handle kConsole = -2;  // the screen the banner goes to, never standard output
inline constexpr Handle kGatheredReplacement = -3;  // a durable replacement while in memory
// Handles from here down belong to the wrapper that gave them: an Env over another one gives
// its own handles from this value down and passes every other handle on.
inline constexpr Handle kWrapperHandles = -4;

// How a replacement (Env::create_replacement) reaches the disk.
enum class Replacement : uint8_t {
  // Small content that must never be lost: it takes effect on disk before it takes the old
  // content's place, and the same bytes leave the file untouched.
  durable,
  // Content that the next run writes again: it only takes the old content's place whole.
  quick,
  // Large content that must not be lost, such as a list made by another program: streamed as
  // quick is, and on disk before it takes the old content's place. quimbelo-import's.
  flushed,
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

  // Opens an existing regular file for reading. kErrorFileNotFound when its directory exists,
  // kErrorPathNotFound when it does not; anything but a regular file (a directory, a device,
  // a FIFO, a socket) is refused at once with kErrorAccessDenied, before any read and without
  // waiting, and so is a symbolic link that the link protections refuse (the Linux layer
  // says which, in platform/link_protection.h). kStopTerminated when an ending signal comes
  // while the open waits (for another process's lease on the file).
  virtual ErrorNumber open_existing(const char* name, Handle* handle) = 0;
  // Creates or empties the file, for writing: kErrorPathNotFound when its directory does not
  // exist, kErrorAccessDenied for a file or directory that may not be written. No program
  // calls it (their files are replaced, create_replacement): only tests do, through the text
  // layer's open_for_writing, and it follows none of the link protections.
  virtual ErrorNumber create_file(const char* name, Handle* handle) = 0;
  // Opens a file so that what is written replaces its content only at a successful close:
  // until then, and after any failure, the previous content (or no file) is what everyone
  // sees, wherever the platform can keep it so (the Linux layer says where it cannot, in
  // platform/replacement.h). The file may exist or not; a read-only one fails at once, and so
  // does what the link protections refuse. A character device or a FIFO with a reader is
  // simply written. Requires that no other replacement is pending.
  // A durable replacement of the name that the last open_existing opened goes only to the file
  // read then, and only while it still holds the bytes fetched from it: otherwise its close
  // leaves the file alone and gives kLeftAsChanged, which is no failure.
  virtual ErrorNumber create_replacement(const char* name, Replacement kind, Handle* handle) = 0;
  // Up to capacity bytes into buffer; *got is 0 at the end of the data, and is 0 after a
  // failure.
  virtual ErrorNumber fetch(Handle handle, uint8_t* buffer, std::size_t capacity,
                            std::size_t* got) = 0;
  // Writes up to count bytes in one call; *taken may be fewer without a failure, as on a full
  // disk, and is 0 after a failure. A durable replacement takes what fits in
  // kDurableReplacementMaximum. On kConsole it takes everything and gives kStopBreak when the
  // break key is pending once the bytes are shown.
  virtual ErrorNumber pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                              std::size_t* taken) = 0;
  // Frees the handle; a replacement takes the old content's place here, and its failures
  // (the flush, the rename, an ending signal: kStopTerminated) show here.
  virtual ErrorNumber close(Handle handle) = 0;
  // Frees a handle without letting a replacement replace anything: what it was to replace
  // stays as it was. Nothing it meets can be reported: the caller is giving the file up.
  virtual void discard(Handle handle) = 0;
  // Whether an open handle is a character device (kConsole is), whose lines are passed on one
  // by one.
  virtual ErrorNumber is_character_device(Handle handle, bool* result) = 0;
  // Which file an open handle is (its device and inode), so that a file read under two names
  // is known as one. An Env that cannot tell gives 0 for both.
  virtual ErrorNumber file_identity(Handle handle, uint64_t* device, uint64_t* inode) {
    static_cast<void>(handle);
    *device = 0;
    *inode = 0;
    return kOk;
  }
  // The names of the regular files in a directory, in no order; kErrorPathNotFound when it does
  // not exist. Only quimbelo-import reads directories: an Env that offers none refuses.
  virtual ErrorNumber list_regular_files(const char* directory, std::vector<std::string>* names) {
    static_cast<void>(directory);
    names->clear();
    return kErrorAccessDenied;
  }
  // The operating system's own code (errno) for the last file call that failed, none when it
  // gave none, as for a write that took fewer bytes than it was given.
  virtual SystemError last_system_error() = 0;

  // The console. Bytes passed on to kConsole show as glyphs; writing to it never fails.
  virtual void clear_screen() = 0;
  // Reads and clears the break flag.
  [[nodiscard]] virtual bool take_break() = 0;
  virtual void discard_keystrokes() = 0;

  // The process environment, as NUL-terminated "NAME=value" entries ending in a null pointer.
  [[nodiscard]] virtual const char* const* environment() = 0;
  [[nodiscard]] virtual TimeOfDay time_of_day() = 0;

  // The end of the run: restores the console and the signal handling, and removes what an
  // unfinished replacement left behind. The previous files stay as they were.
  virtual void finish() = 0;
};

}  // namespace quimbelo
