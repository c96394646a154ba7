#pragma once
// The short busy count that ends a complete run.

#include "run/program_state.h"

namespace quimbelo {

// A busy count of 32000 steps on the run's own counter; no timer, no sleep.
void pause_briefly(ProgramState& state);

}  // namespace quimbelo
