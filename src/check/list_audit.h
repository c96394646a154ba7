#pragma once
// QUIMBELO.TX, read line by line as the run reads it: where the list ends and what is never
// shown, Ctrl-Z, overlong lines, and the findings of each entry.

#include "check/audit_state.h"
#include "platform/env.h"

namespace quimbelo {

// Sets entry_count. A list that cannot be read is kept in stop and gives false.
[[nodiscard]] bool audit_list(AuditState& state, Env& env);

}  // namespace quimbelo
