#pragma once
// An entry line as its writer meant it: the markers $2 to $6 where they first stand, and each
// text as written between its marker and the next one, before the run's cutting rules apply.
// The audit compares this with the texts that the layout cuts.

#include "screen/entry_layout.h"
#include "screen/entry_texts.h"
#include "text/bounded_string.h"

namespace quimbelo {

// Markers stand at positions that count from 1, as the layout gives them (MarkerPositions), 0
// for none; a text's bytes lie between offsets that count from 0.
struct EntryIntent {
  // Indexed by the text's number, 1 to 6; index 0 is unused.
  int marker[kEntryTextCount + 1];  // the position of the first "$k", 0 when it is missing
  int repeat[kEntryTextCount + 1];  // the position of its next occurrence, 0 when there is none
  int start[kEntryTextCount + 1];   // the offsets where text k begins and ends (end exclusive)
  int end[kEntryTextCount + 1];
  int marker_count;  // how many of $2 to $6 stand in the line
  bool in_order;     // those that stand do so in the order of their numbers
};

// found tells where the layout found the markers of line (find_markers, cut_entry_line).
void read_intent(TextView line, const MarkerPositions& found, EntryIntent& intent);

// Text k as written; empty for a text whose marker is missing.
inline TextView intended_text(TextView line, const EntryIntent& intent, int k) {
  if (k >= 2 && intent.marker[k] == 0) return TextView(line.bytes, 0);
  return TextView(line.bytes + intent.start[k], intent.end[k] - intent.start[k]);
}

// Whether a text as written and the text as cut are the same bytes. Both are views into the
// one line, and where the run cut the text as written they start at the same byte: then the
// lengths alone tell, which keeps the compare of every text of a long list short.
inline bool same_text(TextView intended, TextView cut) {
  return intended.length == cut.length &&
         (intended.bytes == cut.bytes || text_equals(intended, cut));
}

// The number of the text within whose bytes the offset lies, 0 when it lies in a marker.
int text_at(const EntryIntent& intent, int offset);

// A marker that stands before one with a smaller number, as "$earlier stands before $later",
// where earlier is the larger number; false when the markers stand in order.
bool find_marker_out_of_order(const EntryIntent& intent, int* later, int* earlier);

}  // namespace quimbelo
