#pragma once
// QUIMBELO.TX: one entry per line, up to the first empty line or the end of the data. The list
// is scanned from its start twice, once to count and once up to the chosen line; nothing
// else of it is held.

#include <cstdint>

#include "platform/env.h"
#include "text/bounded_string.h"
#include "text/check_io.h"
#include "text/text_file.h"

namespace quimbelo {

inline constexpr int16_t kEntryCountMaximum = 32767;
inline const TextView kEntryListName = "QUIMBELO.TX";

// Sets entry_count through work_file; counting stops at 32767 entries, so the draw covers the
// first of them. A failed check is kept in stop and gives false.
[[nodiscard]] bool count_entries(TextFile& work_file, Env& env, int16_t& entry_count,
                                 RunStop& stop);
// Sets entry_line to line chosen_index through work_file.
[[nodiscard]] bool read_chosen_entry(TextFile& work_file, Env& env, int16_t chosen_index,
                                     BoundedString& entry_line, RunStop& stop);

}  // namespace quimbelo
