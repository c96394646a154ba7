/*
 * Records the identity and leading bytes of one opened file in a LastRead, then checks a later
 * status and freshly read bytes against that record. note_open starts the record, note_fetched
 * appends to it, and still_as_read compares it with bytes such as read_start supplies. Kept bytes
 * match file offsets only when fetches arrive in order from the start of the file.
 */
#include "platform/last_read.h"

#include <unistd.h>

#include <cstring>

#include "platform/system_calls.h"

namespace quimbelo {

void note_open(LastRead& last, const char* name, int fd, const struct stat& status) {
  std::size_t length = std::strlen(name);
  // The NUL needs room too: 255 characters fit in the 256 bytes, 256 do not and leave the record
  // invalid.
  last.valid = length < sizeof last.name;
  if (!last.valid) return;
  std::memcpy(last.name, name, length + 1);
  last.fd = fd;
  last.device = status.st_dev;
  last.inode = status.st_ino;
  last.size = status.st_size;
  last.changed = status.st_ctim;
  last.kept = 0;
}

void note_fetched(LastRead& last, int fd, const uint8_t* bytes, std::size_t count) {
  if (!last.valid || fd != last.fd) return;
  std::size_t room = sizeof last.bytes - last.kept;
  // With 4000 bytes kept, a fetch of 200 adds 96; later ones add nothing.
  std::size_t n = count < room ? count : room;
  std::memcpy(last.bytes + last.kept, bytes, n);
  last.kept += n;
}

bool last_read_named(const LastRead& last, const char* name) {
  return last.valid && std::strcmp(last.name, name) == 0;
}

bool same_file(const LastRead& last, const struct stat& status) {
  return status.st_dev == last.device && status.st_ino == last.inode;
}

bool read_start(int fd, const struct stat& status, uint8_t (&current)[kReadBytesKept],
                std::size_t* current_length) {
  std::size_t wanted = sizeof current;
  if (status.st_size < static_cast<off_t>(wanted))
    wanted = static_cast<std::size_t>(status.st_size);
  std::size_t got = 0;
  while (got < wanted) {
    // pread leaves the descriptor's own offset where it was.
    ssize_t n = repeat_if_interrupted(
        [&] { return pread(fd, current + got, wanted - got, static_cast<off_t>(got)); });
    if (n < 0) return false;
    if (n == 0) break;  // shorter now than its status said
    got += static_cast<std::size_t>(n);
  }
  *current_length = got;
  return true;
}

// Does not test valid, so the caller must know that the record holds a file.
bool still_as_read(const LastRead& last, const struct stat& status, const uint8_t* current,
                   std::size_t current_length) {
  if (!same_file(last, status) || status.st_size != last.size) return false;
  // The read may have stopped before the end of the data (at a Ctrl-Z or after the lines it
  // wanted): what it did not fetch is compared by the change time, which every write moves.
  bool all_fetched = static_cast<off_t>(last.kept) == last.size;
  // A 5000-byte file keeps at most 4096, so its change time must match to the nanosecond as well.
  if (!all_fetched && (status.st_ctim.tv_sec != last.changed.tv_sec ||
                       status.st_ctim.tv_nsec != last.changed.tv_nsec)) {
    return false;
  }
  std::size_t compared = last.kept < current_length ? last.kept : current_length;
  return std::memcmp(current, last.bytes, compared) == 0;
}

}  // namespace quimbelo
