#pragma once
// The check itself: both files, as a run reads them, then the summary.

#include "check/check_env.h"
#include "check/check_state.h"

namespace quimbelo {

// Gives the exit status: 0 without findings, 1 with findings, 2 when a file cannot be read.
[[nodiscard]] int check_inputs(CheckState& state, CheckEnv& env);

}  // namespace quimbelo
