#pragma once
// QUIMBELO.TX, read line by line as the run reads it: where the list ends and what is never
// shown, Ctrl-Z, overlong lines, and the findings of each entry.

#include "check/check_env.h"
#include "check/check_state.h"

namespace quimbelo {

// Sets entry_count. A list that cannot be read is kept in stop and gives false.
[[nodiscard]] bool check_list(CheckState& state, CheckEnv& env);

}  // namespace quimbelo
