#include "check/diagnostic.h"

#include <cstdarg>
#include <cstdio>

#include "platform/cp437_glyphs.h"
#include "platform/error_numbers.h"
#include "platform/failure_cause.h"

namespace quimbelo {

namespace {

constexpr char kProgramName[] = "quimbelo-check: ";

}  // namespace

ErrorNumber print_bytes(Env& env, Handle stream, const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    std::size_t taken = 0;
    ErrorNumber error = env.pass_on(stream, bytes, count, &taken);
    if (error != kOk) return error;
    if (taken == 0) return kErrorDiskFull;
    bytes += taken;
    count -= taken;
  }
  return kOk;
}

void print_diagnostic(Env& env, const char* format, ...) {
  char text[sizeof(GlyphName) + 256];  // a name and the words about it
  int used = std::snprintf(text, sizeof text, "%s", kProgramName);
  va_list arguments;
  va_start(arguments, format);
  int n = std::vsnprintf(text + used, sizeof text - static_cast<std::size_t>(used) - 1, format,
                         arguments);
  va_end(arguments);
  int length = n < 0 ? used : used + n;
  if (length > static_cast<int>(sizeof text) - 2) length = static_cast<int>(sizeof text) - 2;
  text[length++] = '\n';
  // Nothing is left to tell of a message that cannot be written; the status still says it.
  static_cast<void>(print_bytes(env, kStandardError, reinterpret_cast<const uint8_t*>(text),
                                static_cast<std::size_t>(length)));
}

void print_failure(Env& env, const char* file, const RunStop& stop) {
  print_diagnostic(env, "%s: %s", glyph_name(file).text,
                   failure_cause(stop.error, env.last_system_error()));
}

}  // namespace quimbelo
