#pragma once
// QUIMBELO.CFG: its five values read by the run's own code, then the findings about each line,
// the number on line 3, the screen file's path and the write-back of the next run.

#include "check/audit_state.h"
#include "check/held_file_env.h"

namespace quimbelo {

// Sets settings and config. A file that cannot be read is kept in stop and gives false.
[[nodiscard]] bool audit_settings(AuditState& state, HeldFileEnv& env);

}  // namespace quimbelo
