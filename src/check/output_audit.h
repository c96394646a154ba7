#pragma once
// Where the screen file goes: the path that the run derives from RA and lines 4 and 5, whether
// the run can create the file there, and whether it can write QUIMBELO.CFG back.

#include "check/audit_state.h"
#include "platform/env.h"

namespace quimbelo {

void audit_output(AuditState& state, Env& env);

}  // namespace quimbelo
