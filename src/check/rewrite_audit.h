#pragma once
// What the next run's write-back of QUIMBELO.CFG changes: the bytes that the run's own
// write-back would store, compared with the file as it is.

#include "check/audit_state.h"
#include "check/held_file_env.h"

namespace quimbelo {

// number_line is the line the number is read from, 0 when none holds one. A file that cannot
// be read is kept in stop and gives false.
[[nodiscard]] bool audit_rewrite(AuditState& state, HeldFileEnv& env, int number_line);

}  // namespace quimbelo
