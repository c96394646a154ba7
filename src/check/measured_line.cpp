#include "check/measured_line.h"

#include "platform/error_numbers.h"
#include "text/statements.h"

namespace quimbelo {

namespace {

// What ended a line, from the last bytes that its read passed: rest is the number of those
// bytes that are not in the content read.
LineEnd line_end_of(uint8_t before_last, uint8_t last, int64_t rest) {
  if (rest >= 2 && before_last == kCarriageReturn && last == kLineFeed) return LineEnd::cr_lf;
  if (rest >= 1 && last == kCarriageReturn) return LineEnd::cr;
  if (rest >= 1 && last == kLineFeed) return LineEnd::lf;
  return LineEnd::none;
}

int64_t length_of(LineEnd end) {
  return end == LineEnd::none ? 0 : end == LineEnd::cr_lf ? 2 : 1;
}

}  // namespace

ErrorNumber read_measured_line(TextFile& file, const AuditEnv& env, MeasuredLine& line) {
  line.start = read_offset(file);
  ErrorNumber error = read_line(file, line.content);
  if (error != kOk) return error;
  int64_t end = read_offset(file);
  int64_t rest = end - line.start - line.content.length;
  line.end = line_end_of(env.byte_at(end - 2), env.byte_at(end - 1), rest);
  line.length = end - line.start - length_of(line.end);
  return kOk;
}

}  // namespace quimbelo
