/*
 * Joins the step that moves a value with the step that passes or writes the line end, so the next
 * statement begins on a new line.
 */
#include "text/statements.h"

#include "platform/error_numbers.h"

namespace quimbelo {

ErrorNumber read_line(TextFile& file, BoundedString& dest, LinePlace* place) {
  if (place == nullptr) {
    ErrorNumber error = read_text(file, dest);
    return error != kOk ? error : skip_line(file);
  }
  place->start = read_offset(file);
  ErrorNumber error = read_text(file, dest);
  // read_text stops at 255 bytes or before the line end; skip_line drops whatever is left.
  if (error == kOk) error = skip_line(file, &place->end);
  if (error != kOk) return error;
  // The offset now stands past the line end: 300 bytes and a CR LF moved it by 302, so length is
  // 300 although dest holds 255.
  const int64_t end_length = place->end == LineEnd::none ? 0 : place->end == LineEnd::cr_lf ? 2 : 1;
  place->length = read_offset(file) - place->start - end_length;
  return kOk;
}

ErrorNumber read_numbered_line(TextFile& file, int32_t number, BoundedString& dest) {
  if (number < 1) return kOk;
  // If the data ends within the skipped lines, dest comes back empty without an error.
  ErrorNumber error = skip_lines(file, number - 1);
  return error != kOk ? error : read_line(file, dest);
}

ErrorNumber read_integer_line(TextFile& file, int32_t* value, TokenPlace* place) {
  // After an invalid number the rest of its line stays unread.
  ErrorNumber error = read_integer(file, value, place);
  return error != kOk ? error : skip_line(file);
}

ErrorNumber write_line(TextFile& file, TextView s) {
  ErrorNumber error = write_text(file, s, 0);
  return error != kOk ? error : end_line(file);
}

ErrorNumber write_integer_line(TextFile& file, int32_t value) {
  // Width 0 asks for no blanks in front.
  ErrorNumber error = write_integer(file, value, 0);
  return error != kOk ? error : end_line(file);
}

}  // namespace quimbelo
