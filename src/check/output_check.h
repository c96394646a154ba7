#pragma once
// Where the screen file goes: the path that the run derives from RA and lines 4 and 5, whether
// the run can create the file there, and whether it can write QUIMBELO.CFG back.

#include "check/check_env.h"
#include "check/check_state.h"

namespace quimbelo {

void check_output(CheckState& state, CheckEnv& env);

}  // namespace quimbelo
