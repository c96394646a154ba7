#pragma once
// The six texts of the chosen entry: first as cut from the line, then positioned for the screen.

#include <cstdint>

#include "text/bounded_string.h"

namespace quimbelo {

inline constexpr int kEntryTextCount = 6;

struct EntryLayout {
  BoundedString entry_texts[kEntryTextCount];
  int16_t half_lengths[kEntryTextCount];
  BoundedText<2> column_texts[kEntryTextCount];
  // Bytes of cursor and colour sequence in front of each positioned text: a record that has to
  // drop bytes never cuts into them.
  uint8_t prefix_lengths[kEntryTextCount];
  BoundedString color_sgr;
};

}  // namespace quimbelo
