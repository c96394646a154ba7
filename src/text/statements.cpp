#include "text/statements.h"

#include "platform/error_numbers.h"

namespace quimbelo {

int read_line(TextFile& file, BoundedString& dest) {
  int error = read_text(file, dest);
  return error != kOk ? error : skip_line(file);
}

int read_numbered_line(TextFile& file, int32_t number, BoundedString& dest) {
  if (number < 1) return kOk;
  int error = skip_lines(file, number - 1);
  return error != kOk ? error : read_line(file, dest);
}

int read_integer_line(TextFile& file, int32_t* value) {
  int error = read_integer(file, value);
  return error != kOk ? error : skip_line(file);
}

int write_line(TextFile& file, TextView s) {
  int error = write_text(file, s, 0);
  return error != kOk ? error : end_line(file);
}

int write_integer_line(TextFile& file, int32_t value) {
  int error = write_integer(file, value, 0);
  return error != kOk ? error : end_line(file);
}

}  // namespace quimbelo
