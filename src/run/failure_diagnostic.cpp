#include "run/failure_diagnostic.h"

#include <cstdio>

#include "platform/failure_cause.h"

namespace quimbelo {

namespace {

// The file that the failed check was about: the screen file for its own checks (05xx), the
// file work_file was bound to for counting, the settings and the chosen entry (02xx to 04xx).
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

}  // namespace

int format_failure_diagnostic(const ProgramState& state, int system_error,
                              char (&line)[kDiagnosticMaximum]) {
  const char* file = failed_file(state);
  if (file == nullptr) return 0;
  int n = std::snprintf(line, sizeof line, "quimbelo: %s: %s\n", file,
                        failure_cause(state.stop.error, system_error));
  if (n < 0) return 0;
  return n < static_cast<int>(sizeof line) ? n : static_cast<int>(sizeof line) - 1;
}

}  // namespace quimbelo
