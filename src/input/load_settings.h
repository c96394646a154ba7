#pragma once
// QUIMBELO.CFG: read the five settings, write them back in canonical form (drawing the entry
// between the second and third line), then derive title and output_path.

#include "run/program_state.h"

namespace quimbelo {

bool load_settings(ProgramState& state);

}  // namespace quimbelo
