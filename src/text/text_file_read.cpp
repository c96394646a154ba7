#include <cstring>

#include "platform/error_numbers.h"
#include "text/integer_token.h"
#include "text/text_file.h"

namespace quimbelo {

namespace {

// Searched in steps of this many bytes for the first of two line end bytes: one byte found
// early then bounds the search for the other, and neither search runs far past the line.
constexpr int kLineEndSearchStep = 256;

// The first CR or LF that a read meets decides the file's line ends.
void meet_byte(TextFile& file, uint8_t byte) {
  if (file.line_ends != LineEnds::undecided) return;
  if (byte == kCarriageReturn) file.line_ends = LineEnds::carriage_return_only;
  if (byte == kLineFeed) file.line_ends = LineEnds::also_line_feed;
}

// How many bytes from start on are not `byte`, at most span.
int bytes_before(const uint8_t* start, int span, uint8_t byte) {
  const void* found = std::memchr(start, byte, static_cast<std::size_t>(span));
  return found == nullptr ? span : static_cast<int>(static_cast<const uint8_t*>(found) - start);
}

// As line_run, in a file where an LF ends a line too, or before the first line end has
// decided: the first CR or LF ends the run (and decides).
int cr_or_lf_run(TextFile& file, const uint8_t* start, int span) {
  for (int done = 0; done < span; done += kLineEndSearchStep) {
    int step = span - done < kLineEndSearchStep ? span - done : kLineEndSearchStep;
    int n = bytes_before(start + done, step, kCarriageReturn);
    n = bytes_before(start + done, n, kLineFeed);
    if (n < step) {
      meet_byte(file, start[done + n]);
      return done + n;
    }
  }
  return span;
}

// How many bytes from start on come before a line end, at most span. memchr is the fast scan
// here: the list file is read through this once or twice per run.
inline int line_run(TextFile& file, const uint8_t* start, int span) {
  if (file.line_ends == LineEnds::carriage_return_only) {
    return bytes_before(start, span, kCarriageReturn);
  }
  return cr_or_lf_run(file, start, span);
}

// Fetches the next block once the buffer is used up. The test comes first here, where it costs
// one comparison, since counting and skipping lines pass through it once a line.
ErrorNumber fetch_when_needed(TextFile& file) {
  return file.buffer_position < file.buffer_used ? kOk : fetch_if_used_up(file);
}

// The next unread byte, fetching a block when the buffer is used up; false at the end of the
// data (a Ctrl-Z ends the fetched bytes).
ErrorNumber peek_byte(TextFile& file, bool* available, uint8_t* byte) {
  ErrorNumber error = fetch_when_needed(file);
  *available = false;
  if (error != kOk) return error;
  if (file.buffer_position >= file.buffer_used) return kOk;
  *byte = file.buffer[file.buffer_position];
  meet_byte(file, *byte);
  *available = true;
  return kOk;
}

// Passes over the bytes up to and including the next line end; empty tells whether no byte
// stood before it, and end, when asked, what the line end was.
ErrorNumber pass_line(TextFile& file, bool* empty, LineEnd* end) {
  *empty = true;
  uint8_t line_end = 0;
  if (end != nullptr) *end = LineEnd::none;
  for (;;) {
    ErrorNumber error = fetch_when_needed(file);
    if (error != kOk) return error;
    const uint8_t* start = file.buffer + file.buffer_position;
    int in_block = file.buffer_used - file.buffer_position;
    if (in_block == 0) return kOk;  // the data ended
    int n = line_run(file, start, in_block);
    file.buffer_position += n;
    if (n > 0) *empty = false;
    if (n < in_block) {
      line_end = start[n];
      ++file.buffer_position;
      break;
    }
  }
  if (line_end == kLineFeed) {
    if (end != nullptr) *end = LineEnd::lf;
    return kOk;
  }
  if (end != nullptr) *end = LineEnd::cr;
  // An LF right after the CR belongs to the line end, also across a block boundary.
  ErrorNumber error = fetch_when_needed(file);
  if (error == kOk && file.buffer_position < file.buffer_used &&
      file.buffer[file.buffer_position] == kLineFeed) {
    ++file.buffer_position;
    if (end != nullptr) *end = LineEnd::cr_lf;
  }
  return error;
}

}  // namespace

ErrorNumber at_end(TextFile& file, bool* result) {
  bool available = false;
  uint8_t byte = 0;
  ErrorNumber error = peek_byte(file, &available, &byte);
  *result = !available;
  return error;
}

ErrorNumber read_text(TextFile& file, BoundedString& dest) {
  dest.length = 0;
  while (dest.length < BoundedString::maximum) {
    ErrorNumber error = fetch_when_needed(file);
    if (error != kOk) return error;
    // Copy the run of plain bytes in this block at once.
    const uint8_t* start = file.buffer + file.buffer_position;
    int in_block = file.buffer_used - file.buffer_position;
    if (in_block == 0) return kOk;  // the data ended
    int room = BoundedString::maximum - dest.length;
    int span = in_block < room ? in_block : room;
    int n = line_run(file, start, span);
    std::memcpy(dest.bytes + dest.length, start, static_cast<std::size_t>(n));
    dest.length = static_cast<uint8_t>(dest.length + n);
    file.buffer_position += n;
    if (n < span) return kOk;  // the line end stays unread
  }
  return kOk;
}

ErrorNumber skip_line(TextFile& file, LineEnd* end) {
  // After read_text the line end is usually the next two bytes of the block: a CR LF there is
  // passed without a scan, as pass_line would pass it.
  const uint8_t* next = file.buffer + file.buffer_position;
  if (file.buffer_used - file.buffer_position >= 2 && next[0] == kCarriageReturn &&
      next[1] == kLineFeed) {
    meet_byte(file, kCarriageReturn);
    file.buffer_position += 2;
    if (end != nullptr) *end = LineEnd::cr_lf;
    return kOk;
  }
  bool empty = false;
  return pass_line(file, &empty, end);
}

ErrorNumber skip_lines(TextFile& file, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    bool empty = false;
    ErrorNumber error = pass_line(file, &empty, nullptr);
    if (error != kOk) return error;
  }
  return kOk;
}

ErrorNumber count_lines(TextFile& file, int16_t maximum, int16_t* count) {
  *count = 0;
  while (*count < maximum) {
    bool ended = false;
    ErrorNumber error = at_end(file, &ended);
    if (error != kOk || ended) return error;
    bool empty = false;
    error = pass_line(file, &empty, nullptr);
    if (error != kOk || empty) return error;  // the empty line is passed, not counted
    ++*count;
  }
  return kOk;
}

ErrorNumber read_integer(TextFile& file, int32_t* value, TokenPlace* place) {
  *value = 0;
  bool available = false;
  uint8_t byte = 0;
  for (;;) {
    ErrorNumber error = peek_byte(file, &available, &byte);
    if (error != kOk) return error;
    if (!available || byte > 0x20) break;
    ++file.buffer_position;
  }
  if (place != nullptr) *place = TokenPlace{read_offset(file), read_offset(file)};
  if (!available) return kOk;  // no number before the end: 0, no error
  uint8_t token[kIntegerTokenMaximum];
  int length = 0;
  while (length < kIntegerTokenMaximum) {
    ErrorNumber error = peek_byte(file, &available, &byte);
    if (error != kOk) return error;
    if (!available || byte <= 0x20) break;
    token[length++] = byte;
    ++file.buffer_position;
  }
  if (place != nullptr) place->end = read_offset(file);
  int32_t converted = 0;
  if (!convert_integer_token(token, length, &converted)) return kErrorInvalidNumber;
  *value = converted;
  return kOk;
}

}  // namespace quimbelo
