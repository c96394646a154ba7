// The draw of the chosen entry: its range, its repeatability and how evenly it spreads over a
// whole day of clock readings.

#include "input/random_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "input/input_fixture.h"

namespace quimbelo::testing {
namespace {

constexpr int64_t kHundredthsPerDay = 24LL * 60 * 60 * 100;

template <typename Visit>
void for_every_hundredth_of_a_day(Visit visit) {
  for (uint8_t h = 0; h < 24; ++h) {
    for (uint8_t m = 0; m < 60; ++m) {
      for (uint8_t s = 0; s < 60; ++s) {
        for (uint8_t c = 0; c < 100; ++c) visit(TimeOfDay{h, m, s, c});
      }
    }
  }
}

struct DayOfDraws {
  int16_t lowest = INT16_MAX;
  int16_t highest = INT16_MIN;
  double chi_square = 0;       // of the counts per index against an even spread
  double repeat_rate = 0;      // how often a hundredth draws what the one before drew
  double pair_chi_square = 0;  // of (previous, next) pairs, only for small counts
};

// Draws for every hundredth of a day, in clock order, with draw(seed, count).
template <typename Draw>
DayOfDraws draw_for_a_day(Draw draw, int16_t count) {
  const bool pairs = count <= 7;
  std::vector<int64_t> counts(static_cast<std::size_t>(count) + 1, 0);
  std::vector<int64_t> pair_counts(pairs ? counts.size() * counts.size() : 0, 0);
  int64_t repeats = 0;
  int16_t previous = 0;
  DayOfDraws day;
  for_every_hundredth_of_a_day([&](TimeOfDay time) {
    int16_t index = draw(seed_from_time(time), count);
    if (index < day.lowest) day.lowest = index;
    if (index > day.highest) day.highest = index;
    if (index < 1 || index > count) return;
    ++counts[static_cast<std::size_t>(index)];
    if (previous != 0) {
      if (index == previous) ++repeats;
      if (pairs)
        ++pair_counts[static_cast<std::size_t>(previous) * counts.size() +
                      static_cast<std::size_t>(index)];
    }
    previous = index;
  });
  const double expected = static_cast<double>(kHundredthsPerDay) / count;
  for (int i = 1; i <= count; ++i) {
    double d = static_cast<double>(counts[static_cast<std::size_t>(i)]) - expected;
    day.chi_square += d * d / expected;
  }
  const double transitions = static_cast<double>(kHundredthsPerDay - 1);
  day.repeat_rate = static_cast<double>(repeats) / transitions;
  if (pairs) {
    const double expected_pair = transitions / (count * count);
    for (int a = 1; a <= count; ++a) {
      for (int b = 1; b <= count; ++b) {
        double d = static_cast<double>(pair_counts[static_cast<std::size_t>(a) * counts.size() +
                                                   static_cast<std::size_t>(b)]) -
                   expected_pair;
        day.pair_chi_square += d * d / expected_pair;
      }
    }
  }
  return day;
}

// Six standard deviations above the mean of a chi-square with df degrees of freedom: a fair
// draw stays below it, while a skewed one lands thousands of deviations away.
double chi_square_bound(int df) {
  return df + 6.0 * std::sqrt(2.0 * df);
}

// Six standard deviations around 1/count over a day of consecutive hundredths.
bool repeats_as_by_chance(double rate, int16_t count) {
  const double p = 1.0 / count;
  return std::fabs(rate - p) <= 6.0 * std::sqrt(p * (1 - p) / (kHundredthsPerDay - 1));
}

bool spreads_evenly(const DayOfDraws& day, int16_t count) {
  if (day.lowest < 1 || day.highest > count) return false;
  if (count == 1) return true;
  if (day.chi_square > chi_square_bound(count - 1)) return false;
  if (count <= 7) {
    if (!repeats_as_by_chance(day.repeat_rate, count)) return false;
    if (day.pair_chi_square > chi_square_bound(count * count - 1)) return false;
  }
  return true;
}

int16_t program_draw(uint32_t seed, int16_t count) {
  return draw_index(first_random_value(seed), count);
}

TEST(RandomChoice, EveryHundredthOfADayIsItsOwnSeed) {
  std::vector<bool> seen(static_cast<std::size_t>(kHundredthsPerDay), false);
  int64_t distinct = 0;
  for_every_hundredth_of_a_day([&](TimeOfDay time) {
    uint32_t seed = seed_from_time(time);
    if (seed < seen.size() && !seen[seed]) {
      seen[seed] = true;
      ++distinct;
    }
  });
  EXPECT_EQ(distinct, kHundredthsPerDay);
}

TEST(RandomChoice, ADayOfDrawsSpreadsEvenlyAndWithoutPattern) {
  for (int16_t count : {int16_t{1}, int16_t{2}, int16_t{7}, int16_t{1000}, int16_t{32767}}) {
    SCOPED_TRACE(count);
    DayOfDraws day = draw_for_a_day(program_draw, count);
    EXPECT_EQ(day.lowest, 1);
    EXPECT_EQ(day.highest, count);
    EXPECT_LE(day.chi_square, chi_square_bound(count - 1));
    if (count <= 7) {
      EXPECT_TRUE(repeats_as_by_chance(day.repeat_rate, count)) << day.repeat_rate;
      EXPECT_LE(day.pair_chi_square, chi_square_bound(count * count - 1));
    }
    EXPECT_TRUE(spreads_evenly(day, count));
  }
}

// The same measure finds the faults of draws that look plausible: it is not too lax to matter.
TEST(RandomChoice, TheMeasureRejectsPoorDraws) {
  // The seed itself, scaled: a day's seeds are all far below 2^32, so nearly everything
  // lands on the first entries.
  auto seed_scaled = [](uint32_t seed, int16_t count) { return draw_index(seed, count); };
  // The seed modulo the count: perfectly even, but consecutive hundredths never repeat.
  auto seed_modulo = [](uint32_t seed, int16_t count) {
    return static_cast<int16_t>(seed % static_cast<uint32_t>(count) + 1);
  };
  // A linear congruential generator's first output: even, but consecutive seeds give values
  // a fixed step apart, so neighbouring hundredths mostly draw the same entry.
  auto lcg_first = [](uint32_t seed, int16_t count) {
    return draw_index(seed * 1664525u + 1013904223u, count);
  };
  EXPECT_FALSE(spreads_evenly(draw_for_a_day(seed_scaled, 1000), 1000));
  EXPECT_FALSE(spreads_evenly(draw_for_a_day(seed_scaled, 2), 2));
  EXPECT_FALSE(spreads_evenly(draw_for_a_day(seed_modulo, 2), 2));
  EXPECT_FALSE(spreads_evenly(draw_for_a_day(seed_modulo, 7), 7));
  EXPECT_FALSE(spreads_evenly(draw_for_a_day(lcg_first, 2), 2));
  EXPECT_FALSE(spreads_evenly(draw_for_a_day(lcg_first, 7), 7));
}

TEST(RandomChoice, ScalingTakesTheHighPartOfTheValue) {
  struct Case {
    uint32_t value;
    int16_t count;
    int16_t index;
  };
  const Case cases[] = {
      {0, 1, 1},           {0xFFFFFFFFu, 1, 1},         {0, 2, 1},
      {0x7FFFFFFFu, 2, 1}, {0x80000000u, 2, 2},         {0xFFFFFFFFu, 2, 2},
      {0, 7, 1},           {0xFFFFFFFFu, 7, 7},         {0x24924925u, 7, 2},  // just above 2^32 / 7
      {0, 32767, 1},       {0xFFFFFFFFu, 32767, 32767}, {0, 0, 1},
      {0xFFFFFFFFu, 0, 1}, {0x12345678u, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(draw_index(c.value, c.count), c.index) << std::hex << c.value << " " << c.count;
  }
}

TEST(RandomChoice, SameTimeOfDayAndCountChooseTheSameEntry) {
  ControlledEnv env;
  env.time = TimeOfDay{9, 15, 30, 42};
  const int16_t first = choose_entry(env, 1000);
  EXPECT_EQ(choose_entry(env, 1000), first);
  EXPECT_EQ(env.time_reads, 2);  // the clock is read once per draw
  EXPECT_EQ(first, program_draw(seed_from_time(env.time), 1000));

  // A hundredth later is another seed; over a few of them the choice moves.
  int changed = 0;
  for (uint8_t c = 43; c < 53; ++c) {
    env.time.hundredths = c;
    if (choose_entry(env, 1000) != first) ++changed;
  }
  EXPECT_GE(changed, 8);
}

TEST(RandomChoice, NoEntriesChooseTheFirstLine) {
  ControlledEnv env;
  for (uint8_t c : {uint8_t{0}, uint8_t{50}, uint8_t{99}}) {
    env.time = TimeOfDay{23, 59, 59, c};
    EXPECT_EQ(choose_entry(env, 0), 1);
  }
}

}  // namespace
}  // namespace quimbelo::testing
