#pragma once
// The whole run, step by step: the input files, the banner, the screen file, the end.

#include "platform/env.h"
#include "run/program_state.h"

namespace quimbelo {

// The whole run, from start-up to its end; gives the exit status. state is zero-initialised
// and env started.
[[nodiscard]] int run_program(ProgramState& state, Env& env);

}  // namespace quimbelo
