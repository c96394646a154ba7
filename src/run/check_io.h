#pragma once

#include <cstdint>

#include "run/program_state.h"

namespace quimbelo {

// Follows every file statement. A nonzero error is kept with the location of this check for
// the report, and the run is to end: the result is then false.
bool check_io(ProgramState& state, int error, uint16_t location);

}  // namespace quimbelo
