#pragma once
// The audit itself: both files, as a run reads them, then the summary.

#include "check/audit_state.h"
#include "check/held_file_env.h"

namespace quimbelo {

// Gives the exit status: 0 without findings, 1 with findings, 2 when a file cannot be read.
[[nodiscard]] int audit_inputs(AuditState& state, HeldFileEnv& env);

}  // namespace quimbelo
