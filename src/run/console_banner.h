#pragma once
// The banner on the console: its six lines, each a statement with a check location of its own.

#include "run/program_state.h"

namespace quimbelo {

// Console line 1, which the clear erases at once.
[[nodiscard]] bool show_console_line_1(ProgramState& state);
// Console lines 2 to 6, the fourth showing output_path.
[[nodiscard]] bool show_banner(ProgramState& state);

}  // namespace quimbelo
