#pragma once
// The records of the screen file, in the order written: the frame, the title, the RETURN
// marker when asked for, and the six positioned texts of the chosen entry, ending with the
// trailer. Each is a line of the file without its CR LF.

#include <cstdint>

#include "screen/entry_texts.h"
#include "text/bounded_string.h"

namespace quimbelo {

inline constexpr int kScreenRecordMaximum = 18;

// What the screen shows, from the settings and the chosen entry.
struct ScreenContent {
  TextView title;
  int16_t return_marker;  // 1 draws the RETURN marker
  TextView entry_line;
  TextView color_code;
};

struct ScreenRecord {
  int number;  // 1 to 18; 16 is the RETURN marker, so a file without it has no record 16
  BoundedString bytes;
};

struct ScreenRecords {
  int count;
  ScreenRecord records[kScreenRecordMaximum];
};

// Lays the entry out into layout and builds every record of the file into records.
void build_screen_records(const ScreenContent& content, EntryLayout& layout,
                          ScreenRecords& records);

}  // namespace quimbelo
