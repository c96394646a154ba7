/*
 * Gathers texts, numbers and line ends in a text file's buffer and hands them to pass_on_buffer in
 * blocks. The writers first put blanks in front up to the width asked for; then they, like
 * end_line, send their bytes through append, which alone fills the buffer here. An error number
 * other than kOk goes straight back to the caller, and the rest of that piece is not appended.
 */
#include "platform/error_numbers.h"
#include "text/decimal_text.h"
#include "text/text_file.h"

namespace quimbelo {

namespace {

// Appends bytes to the buffer, passing it on each time it holds 128 bytes.
ErrorNumber append(TextFile& file, const uint8_t* bytes, int count) {
  while (count > 0) {
    int room = kWriteBlockSize - file.buffer_used;
    int n = count < room ? count : room;
    for (int i = 0; i < n; ++i) file.buffer[file.buffer_used + i] = bytes[i];
    file.buffer_used += n;
    bytes += n;
    count -= n;
    // The loop counts on pass_on_buffer to make room again: with 120 bytes waiting and 20 to add,
    // 8 fill the block and 12 begin the next.
    if (file.buffer_used == kWriteBlockSize) {
      ErrorNumber error = pass_on_buffer(file);
      if (error != kOk) return error;
    }
  }
  return kOk;
}

ErrorNumber append_blanks(TextFile& file, int count) {
  static constexpr uint8_t kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                          ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  while (count > 0) {
    int n = count < 16 ? count : 16;
    ErrorNumber error = append(file, kBlanks, n);
    if (error != kOk) return error;
    count -= n;
  }
  return kOk;
}

}  // namespace

ErrorNumber write_text(TextFile& file, TextView s, int16_t width) {
  // A width no greater than the length adds no blanks and never cuts the text.
  if (width > s.length) {
    ErrorNumber error = append_blanks(file, width - s.length);
    if (error != kOk) return error;
  }
  return append(file, s.bytes, s.length);
}

ErrorNumber write_integer(TextFile& file, int32_t value, int16_t width) {
  uint8_t digits[kDecimalTextMaximum];
  int length = decimal_text(value, digits);
  if (width > length) {
    ErrorNumber error = append_blanks(file, width - length);
    if (error != kOk) return error;
  }
  return append(file, digits, length);
}

ErrorNumber end_line(TextFile& file) {
  static constexpr uint8_t kLineEnd[2] = {kCarriageReturn, kLineFeed};
  ErrorNumber error = append(file, kLineEnd, 2);
  // Only device output is passed on at each line end; otherwise a part-filled block stays in the
  // buffer.
  if (error != kOk || !file.device_output) return error;
  return pass_on_buffer(file);
}

}  // namespace quimbelo
