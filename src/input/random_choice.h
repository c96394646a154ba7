#pragma once
// The one random draw of a run, seeded from the time of day.

#include <cstdint>

#include "platform/env.h"

namespace quimbelo {

// The seed: hundredths of a second since midnight. The date plays no part.
uint32_t seed_from_time(TimeOfDay time);
// The generator's first value after seeding: every bit of the seed mixed into every bit.
uint32_t first_random_value(uint32_t seed);
// 1 to entry_count (1 when entry_count is 0), from the scaled value.
int16_t draw_index(uint32_t random_value, int16_t entry_count);

// The chosen_index for a list of entry_count entries, seeded from the clock; cannot fail.
[[nodiscard]] int16_t choose_entry(Env& env, int16_t entry_count);

}  // namespace quimbelo
