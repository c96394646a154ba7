/*
 * The time of day becomes a seed, the seed a mixed 32-bit value, and that value a line number, so
 * the same time and count give the same choice.
 */
#include "input/random_choice.h"

namespace quimbelo {

uint32_t seed_from_time(TimeOfDay time) {
  // 01:02:03.04 gives 372304; the last hundredth of a day gives 8639999, well within 32 bits.
  return ((time.hours * 60u + time.minutes) * 60u + time.seconds) * 100u + time.hundredths;
}

uint32_t first_random_value(uint32_t seed) {
  // SplitMix64: consecutive seeds give unrelated values from the first output on.
  uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<uint32_t>(z >> 32);
}

int16_t draw_index(uint32_t random_value, int16_t entry_count) {
  // The 64-bit count keeps the product from overflowing: 0x80000000 with 5 entries gives r = 2,
  // hence 3.
  uint64_t count = entry_count > 0 ? static_cast<uint64_t>(entry_count) : 0;
  uint64_t r = (random_value * count) >> 32;  // floor(x * count / 2^32): 0 to count - 1
  return static_cast<int16_t>(r + 1);
}

int16_t choose_entry(Env& env, int16_t entry_count) {
  uint32_t seed = seed_from_time(env.time_of_day());
  return draw_index(first_random_value(seed), entry_count);
}

}  // namespace quimbelo
