#include "run/failure_diagnostic.h"

#include <cstdio>

#include "platform/cp437_glyphs.h"
#include "platform/failure_cause.h"

namespace quimbelo {

// The screen file for its own checks (05xx), the file work_file was bound to for counting, the
// settings and the chosen entry (02xx to 04xx).
const char* failed_file(const ProgramState& state) {
  switch (state.stop.location >> 8) {
    case 0x02:
    case 0x03:
    case 0x04:
      return state.work_file.name;
    case 0x05:
      return state.screen_file.name[0] != '\0' ? state.screen_file.name : "standard output";
    default:
      return nullptr;  // the console never fails
  }
}

namespace {

void write_diagnostic_line(Env& env, const char* file, const char* text) {
  char line[16 + kFileNameMaximum * kUtf8GlyphMaximum + 128];
  int n = std::snprintf(line, sizeof line, "quimbelo: %s: %s\n", glyph_name(file).text, text);
  if (n <= 0) return;
  std::size_t length =
      n < static_cast<int>(sizeof line) ? static_cast<std::size_t>(n) : sizeof line - 1;
  std::size_t taken = 0;
  // The last word of a run: a standard error that refuses it leaves nobody to tell.
  static_cast<void>(
      env.pass_on(kStandardError, reinterpret_cast<const uint8_t*>(line), length, &taken));
}

}  // namespace

void write_failure_diagnostic(Env& env, const char* file, ErrorNumber error,
                              SystemError system_error) {
  write_diagnostic_line(env, file, failure_cause(error, system_error));
}

void write_note(Env& env, const char* file, const char* note) {
  write_diagnostic_line(env, file, note);
}

}  // namespace quimbelo
