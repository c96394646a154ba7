#pragma once
// Line-oriented files through one buffer each. Lines end in CR LF when written. On reading,
// a CR ends a line and an LF right after it belongs to the line end. An LF anywhere else is
// an ordinary byte, unless the file's first line end is an LF: then an LF ends a line as well,
// so that files with Linux line ends read line by line. Ctrl-Z or the physical end ends the
// data. Every operation gives an error number, 0 on success.

#include <cstdint>

#include "platform/env.h"
#include "platform/error_numbers.h"
#include "text/bounded_string.h"

namespace quimbelo {

// Reading fetches large blocks, so a long list costs few system calls; how the bytes are cut
// into blocks changes nothing that a read gives. Writing passes on blocks of 128 bytes: what
// a failed write leaves in the file, and which statement reports it, depends on them.
inline constexpr int kReadBlockSize = 65536;
inline constexpr int kWriteBlockSize = 128;
inline constexpr int kFileNameMaximum = 79;
inline constexpr uint8_t kCarriageReturn = 0x0D;
inline constexpr uint8_t kLineFeed = 0x0A;
inline constexpr uint8_t kCtrlZ = 0x1A;

enum class FileState : uint8_t { unassigned, closed, reading, writing };
// What ends a line of a file being read: CR only, or CR and LF; undecided until the first CR
// or LF is met.
enum class LineEnds : uint8_t { undecided, carriage_return_only, also_line_feed };

struct TextFile {
  char name[kFileNameMaximum + 1];  // NUL-terminated for the platform
  FileState state;
  Env* env;
  Handle handle;
  bool standard_stream;  // the empty name: standard input or output, never closed here
  bool device_output;    // writing to a character device: every line is passed on at once
  bool replacing;        // writing a replacement, which takes effect only at a clean close
  int buffer_used;       // reading: bytes fetched, up to a Ctrl-Z; writing: bytes waiting
  int buffer_position;   // reading: the next unread byte
  bool data_ended;       // reading: a fetch gave no bytes or met a Ctrl-Z
  LineEnds line_ends;    // reading
  // Reading: the offset in the file of the buffer's first byte.
  int64_t block_offset;
  // Last, so that a file of a few lines touches one page of memory for all of the above and
  // its bytes.
  uint8_t buffer[kReadBlockSize];
};

// Names the file: the bytes of name before its first NUL, at most 79 of them.
void assign_file(TextFile& file, TextView name);
ErrorNumber open_for_reading(TextFile& file, Env& env);
ErrorNumber open_for_writing(TextFile& file, Env& env);
// As open_for_writing, but the file's previous content stays intact until a successful close,
// which replaces it whole (Env::create_replacement).
ErrorNumber open_for_replacing(TextFile& file, Env& env, Replacement kind);
// Binds an already open platform file; used for the console.
void attach_device(TextFile& file, Env& env, Handle handle);
ErrorNumber close_file(TextFile& file);

// Reading.
ErrorNumber at_end(TextFile& file, bool* result);
ErrorNumber read_text(TextFile& file, BoundedString& dest);
// As count calls of skip_line, at the speed of the scan for the line ends.
ErrorNumber skip_lines(TextFile& file, int32_t count);
// Counts the lines that read_line would give as non-empty, as at_end and read_line in turn
// would read them: up to the end of the data, or up to and including the first empty line, but
// at most maximum of them. Only the count is kept, and it comes at the speed of the scan for the
// line ends.
ErrorNumber count_lines(TextFile& file, int16_t maximum, int16_t* count);
// Where read_integer found its token: the offsets of its first byte and of the byte after it,
// both where the data ended when no token came. Asked by those who tell where the number stood.
struct TokenPlace {
  int64_t start;
  int64_t end;
};
ErrorNumber read_integer(TextFile& file, int32_t* value, TokenPlace* place = nullptr);
// The bytes that ended a line: none at the end of the data or before a Ctrl-Z.
enum class LineEnd : uint8_t { none, cr, cr_lf, lf };
// Where a line that read_line read stood: the offset of its first byte, its length before the
// line end (the bytes after the cut at 255 included) and what ended it. Asked by those who tell
// how a line was read.
struct LinePlace {
  int64_t start;
  int64_t length;
  LineEnd end;
};
// Passes over the rest of the line and its line end; end, when asked, learns what that was.
ErrorNumber skip_line(TextFile& file, LineEnd* end = nullptr);

// Writing.
ErrorNumber write_text(TextFile& file, TextView s, int16_t width);
ErrorNumber write_integer(TextFile& file, int32_t value, int16_t width);
ErrorNumber end_line(TextFile& file);

// Reading: the offset in the file of the next byte that a read takes.
inline int64_t read_offset(const TextFile& file) {
  return file.block_offset + file.buffer_position;
}

// Shared by the reading and writing operations.
ErrorNumber pass_on_buffer(TextFile& file);
ErrorNumber fetch_if_used_up(TextFile& file);

}  // namespace quimbelo
