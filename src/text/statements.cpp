/*
 * Joins text file calls into single statements, returning the first error without making the later
 * calls.
 */
#include "text/statements.h"

#include "platform/error_numbers.h"

namespace quimbelo {

// read_text takes at most 255 bytes; skip_line then drops the rest of a longer line.
ErrorNumber read_line(TextFile& file, BoundedString& dest) {
  ErrorNumber error = read_text(file, dest);
  return error != kOk ? error : skip_line(file);
}

ErrorNumber read_numbered_line(TextFile& file, int32_t number, BoundedString& dest) {
  if (number < 1) return kOk;
  ErrorNumber error = skip_lines(file, number - 1);
  return error != kOk ? error : read_line(file, dest);
}

// A token that is no valid number leaves the rest of its line unread.
ErrorNumber read_integer_line(TextFile& file, int32_t* value, TokenPlace* place) {
  ErrorNumber error = read_integer(file, value, place);
  return error != kOk ? error : skip_line(file);
}

ErrorNumber write_line(TextFile& file, TextView s) {
  ErrorNumber error = write_text(file, s, 0);
  return error != kOk ? error : end_line(file);
}

ErrorNumber write_integer_line(TextFile& file, int32_t value) {
  ErrorNumber error = write_integer(file, value, 0);
  return error != kOk ? error : end_line(file);
}

}  // namespace quimbelo
