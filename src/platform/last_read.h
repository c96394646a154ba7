#pragma once
// What the program last read: which file an open for reading found and the bytes fetched from
// it, so that a durable replacement of the same name (the settings' write-back) can go to that
// file alone, and only while it still holds those bytes.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

namespace quimbelo {

// The bytes kept from the start of the file; a file longer than this is also compared by its
// change time. More than any durable replacement holds, so an in-place rewrite can always put
// back the old bytes it changed.
inline constexpr std::size_t kReadBytesKept = 4096;
inline constexpr std::size_t kReadNameMaximum = 256;

struct LastRead {
  bool valid;                   // a file was opened under name, and it is the one below
  char name[kReadNameMaximum];  // as given to the open
  int fd;                       // while it is open; -1 after its close
  dev_t device;
  ino_t inode;
  off_t size;
  struct timespec changed;        // st_ctim at the open
  uint8_t bytes[kReadBytesKept];  // the first bytes fetched
  std::size_t kept;
};

// Notes the file just opened under name with this status; it is what was read last from now.
void note_open(LastRead& last, const char* name, int fd, const struct stat& status);
// Bytes fetched from fd, in order.
void note_fetched(LastRead& last, int fd, const uint8_t* bytes, std::size_t count);

// Whether what was read last is a file opened under name.
[[nodiscard]] bool last_read_named(const LastRead& last, const char* name);
[[nodiscard]] bool same_file(const LastRead& last, const struct stat& status);

// Whether the file of this status, whose first bytes are current, is still the file read
// and holds the bytes read.
[[nodiscard]] bool still_as_read(const LastRead& last, const struct stat& status,
                                 const uint8_t* current, std::size_t current_length);

// Reads the first bytes of the open file into current: as many as it has, up to its capacity.
// False when it cannot be read.
[[nodiscard]] bool read_start(int fd, const struct stat& status, uint8_t (&current)[kReadBytesKept],
                              std::size_t* current_length);

}  // namespace quimbelo
