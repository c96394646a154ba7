#include "check/entry_intent.h"

namespace quimbelo {

namespace {

// Where the text that begins at offset from ends: at the nearest marker after it, or the line's
// end.
int end_of_text(TextView line, const EntryIntent& intent, int from) {
  int end = line.length;
  for (int k = 2; k <= kEntryTextCount; ++k) {
    int m = intent.marker[k] - 1;  // its offset; -1 when it is missing
    if (m >= from && m < end) end = m;
  }
  return end;
}

// The next occurrence of each marker, for a line that holds more "$" than markers.
void find_repeats(TextView line, EntryIntent& intent) {
  const uint8_t* end = line.bytes + line.length;
  for (int k = 2; k <= kEntryTextCount; ++k) {
    if (intent.marker[k] == 0) continue;
    // From the first byte after the marker's two.
    for (const uint8_t* p = line.bytes + intent.marker[k] + 1; p + 1 < end; ++p) {
      if (p[0] == '$' && p[1] == '0' + k) {
        intent.repeat[k] = static_cast<int>(p - line.bytes) + 1;
        break;
      }
    }
  }
}

}  // namespace

void read_intent(TextView line, const MarkerPositions& found, EntryIntent& intent) {
  intent.in_order = true;
  int last = 0;
  intent.marker_count = 0;
  for (int k = 2; k <= kEntryTextCount; ++k) {
    int marker = found.marker[k];
    intent.marker[k] = marker;
    intent.repeat[k] = 0;
    intent.start[k] = 0;
    intent.end[k] = 0;
    if (marker == 0) continue;
    intent.start[k] = marker + 1;  // the offset of the byte after its two
    ++intent.marker_count;
    if (marker < last) intent.in_order = false;
    last = marker;
  }
  if (found.dollar_count > intent.marker_count) find_repeats(line, intent);
  intent.start[1] = 0;
  if (!intent.in_order) {
    intent.end[1] = end_of_text(line, intent, 0);
    for (int k = 2; k <= kEntryTextCount; ++k) {
      if (intent.marker[k] > 0) intent.end[k] = end_of_text(line, intent, intent.start[k]);
    }
    return;
  }
  // Then each text ends where the next marker that stands begins.
  int end = line.length;
  for (int k = kEntryTextCount; k >= 2; --k) {
    if (intent.marker[k] == 0) continue;
    intent.end[k] = end;
    end = intent.marker[k] - 1;
  }
  intent.end[1] = end;
}

int text_at(const EntryIntent& intent, int offset) {
  for (int k = 1; k <= kEntryTextCount; ++k) {
    if (k >= 2 && intent.marker[k] == 0) continue;
    if (offset >= intent.start[k] && offset < intent.end[k]) return k;
  }
  return 0;
}

bool find_marker_out_of_order(const EntryIntent& intent, int* later, int* earlier) {
  if (intent.in_order) return false;
  for (int k = 3; k <= kEntryTextCount; ++k) {
    if (intent.marker[k] == 0) continue;
    for (int j = 2; j < k; ++j) {
      if (intent.marker[j] > intent.marker[k]) {
        *later = j;
        *earlier = k;
        return true;
      }
    }
  }
  return false;
}

}  // namespace quimbelo
