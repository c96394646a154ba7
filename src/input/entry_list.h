#pragma once
// QUIMBELO.TX: one entry per line, up to the first empty line or the end of the data. The list
// is scanned from its start twice, once to count and once up to the chosen line; nothing
// else of it is held.

#include "run/program_state.h"

namespace quimbelo {

inline constexpr int16_t kEntryCountMaximum = 32767;

// Sets entry_count; counting stops at 32767 entries, so the draw covers the first of them.
bool count_entries(ProgramState& state);
// Sets entry_line to line chosen_index.
bool read_chosen_entry(ProgramState& state);

}  // namespace quimbelo
