#pragma once
// After a failed file operation, one line on standard error that names the file and the
// cause, in the form of the C library's error(): "quimbelo: QUIMBELO.CFG: Permission denied".
// A note on a file that the run left alone takes the same form.

#include "platform/env.h"
#include "run/program_state.h"

namespace quimbelo {

inline constexpr char kRunProgram[] = "quimbelo";

// The file that the failed check of state was about; nullptr when the stop names no file.
const char* failed_file(const ProgramState& state);

// Writes the line for file and the cause of error (system_error from the Env, if it gave one).
// Nothing is left to tell of a line that cannot be written; the status still says it.
void write_failure_diagnostic(Env& env, const char* file, ErrorNumber error,
                              SystemError system_error);

// The note for settings that had changed since they were read and were left as they were.
inline constexpr char kLeftAloneNote[] = "changed since it was read; left as it is";
void write_note(Env& env, const char* file, const char* note);

}  // namespace quimbelo
