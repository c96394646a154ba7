#pragma once
// The one place that ends a run: the console closed, the error report written, the exit status.

#include "platform/error_numbers.h"
#include "run/program_state.h"

namespace quimbelo {

inline constexpr int kBreakStatus = 255;
inline constexpr int kErrorReportLength = 33;

// The end of every run. Closes the console (a pending break ends the run there with "^C" and
// status 255), gives the console and signals back, writes the error report of a failed check
// to standard output, and gives the exit status.
[[nodiscard]] int end_run(ProgramState& state);

// "Runtime error NNN at 0000:LLLL." CR LF
void format_error_report(ErrorNumber error, uint16_t location,
                         uint8_t (&report)[kErrorReportLength]);

}  // namespace quimbelo
