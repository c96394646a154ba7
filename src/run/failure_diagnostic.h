#pragma once
// After a failed file operation, one line on standard error that names the file and the
// cause, in the form of the C library's error(): "quimbelo: QUIMBELO.CFG: Permission denied".

#include "run/program_state.h"

namespace quimbelo {

inline constexpr int kDiagnosticMaximum = 16 + kFileNameMaximum + 128;

// The line for the stop of state, LF included; gives its length, 0 when the stop names no file.
int format_failure_diagnostic(const ProgramState& state, int system_error,
                              char (&line)[kDiagnosticMaximum]);

}  // namespace quimbelo
