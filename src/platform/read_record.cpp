/*
 * Remembers which file was read and the first bytes fetched from it, so that a later write can
 * tell whether the file is still the same. A record is started with the file's status, then each
 * fetch appends to it. Later, the file's current first bytes are read afresh and compared with the
 * record.
 */
#include "platform/read_record.h"

#include <unistd.h>

#include <cstring>

#include "platform/system_calls.h"

namespace quimbelo {

void start_record(ReadRecord& record, const char* name, int fd, const struct stat& status) {
  std::size_t length = std::strlen(name);
  // The name must fit with its NUL; otherwise the remaining fields keep their earlier values, so
  // valid has to be checked before they are used.
  record.valid = length < sizeof record.name;
  if (!record.valid) return;
  std::memcpy(record.name, name, length + 1);
  record.fd = fd;
  record.device = status.st_dev;
  record.inode = status.st_ino;
  record.size = status.st_size;
  record.changed = status.st_ctim;
  record.kept = 0;
}

void record_fetched(ReadRecord& record, int fd, const uint8_t* bytes, std::size_t count) {
  if (!record.valid || fd != record.fd) return;
  // Bytes beyond the room are dropped: with 10 left, a fetch of 25 keeps 10.
  std::size_t room = sizeof record.bytes - record.kept;
  std::size_t n = count < room ? count : room;
  std::memcpy(record.bytes + record.kept, bytes, n);
  record.kept += n;
}

bool record_names(const ReadRecord& record, const char* name) {
  return record.valid && std::strcmp(record.name, name) == 0;
}

bool same_file(const ReadRecord& record, const struct stat& status) {
  return status.st_dev == record.device && status.st_ino == record.inode;
}

bool read_start(int fd, const struct stat& status, uint8_t (&current)[kReadBytesKept],
                std::size_t* current_length) {
  std::size_t wanted = sizeof current;
  if (status.st_size < static_cast<off_t>(wanted))
    wanted = static_cast<std::size_t>(status.st_size);
  std::size_t got = 0;
  while (got < wanted) {
    // pread leaves the descriptor's own position alone, and the loop carries on after a short
    // read.
    ssize_t n = repeat_if_interrupted(
        [&] { return pread(fd, current + got, wanted - got, static_cast<off_t>(got)); });
    if (n < 0) return false;
    if (n == 0) break;  // shorter now than its status said
    got += static_cast<std::size_t>(n);
  }
  *current_length = got;
  return true;
}

bool still_as_read(const ReadRecord& record, const struct stat& status, const uint8_t* current,
                   std::size_t current_length) {
  if (!same_file(record, status) || status.st_size != record.size) return false;
  // The read may have stopped before the end of the data (at a Ctrl-Z or after the lines it
  // wanted): what it did not fetch is compared by the change time, which every write moves.
  bool all_fetched = static_cast<off_t>(record.kept) == record.size;
  // Of a 100-byte file with 40 bytes kept, the other 60 rest on the change time. With all 100
  // kept, a new change time alone does not matter.
  if (!all_fetched && (status.st_ctim.tv_sec != record.changed.tv_sec ||
                       status.st_ctim.tv_nsec != record.changed.tv_nsec)) {
    return false;
  }
  // The shorter length keeps memcmp within what both buffers hold.
  std::size_t compared = record.kept < current_length ? record.kept : current_length;
  return std::memcmp(current, record.bytes, compared) == 0;
}

}  // namespace quimbelo
