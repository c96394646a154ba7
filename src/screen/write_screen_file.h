#pragma once
// The screen file at output_path: the frame, the title, the RETURN marker when asked for, and
// the six positioned texts of the chosen entry, ending with the trailer.

#include "run/program_state.h"

namespace quimbelo {

bool write_screen_file(ProgramState& state);

}  // namespace quimbelo
