#include "run/failure_diagnostic.h"

#include "platform/failure_cause.h"
#include "platform/program_messages.h"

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

void write_failure_diagnostic(Env& env, const char* file, ErrorNumber error,
                              SystemError system_error) {
  eprintf(env, kRunProgram, file, "%s", failure_cause(error, system_error));
}

void write_note(Env& env, const char* file, const char* note) {
  eprintf(env, kRunProgram, file, "%s", note);
}

}  // namespace quimbelo
