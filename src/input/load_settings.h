#pragma once
// QUIMBELO.CFG: read the five settings, write them back in canonical form (drawing the entry
// between the second and third line), then derive title and output_path.

#include <cstdint>

#include "input/settings.h"
#include "platform/env.h"
#include "text/check_io.h"
#include "text/text_file.h"

namespace quimbelo {

inline constexpr char kSettingsFileName[] = "QUIMBELO.CFG";
inline const TextView kSettingsName = kSettingsFileName;

// Reads the five values through work_file. A failed check is kept in stop and gives false.
// number_place, when given, learns where the token of the number stood in the file.
[[nodiscard]] bool read_settings(TextFile& work_file, Env& env, Settings& settings, RunStop& stop,
                                 TokenPlace* number_place = nullptr);

// Reads the settings, writes them back and derives title and output_path; sets chosen_index
// from a list of entry_count entries while the write-back is under way.
[[nodiscard]] bool load_settings(TextFile& work_file, Env& env, int16_t entry_count,
                                 Settings& settings, int16_t& chosen_index, RunStop& stop,
                                 TokenPlace* number_place = nullptr);

// The derived values, from the five settings and the environment.
void derive_settings(Env& env, Settings& settings);

}  // namespace quimbelo
