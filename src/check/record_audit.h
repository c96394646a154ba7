#pragma once
// Whether the screen file's two text records, 17 and 18, hold the entry's texts whole: the
// records that the screen code builds are compared with the positioned texts of the layout.

#include "check/findings.h"
#include "screen/entry_texts.h"
#include "screen/screen_records.h"

namespace quimbelo {

// What records 17 and 18 add to the texts of an entry: the trailer that ends record 18, and
// the longest cursor and colour sequence that the layout puts in front of a text.
struct RecordShape {
  int trailer_length;
  int longest_prefix;
};

// Learns the shape for the colour code from the records of an empty entry, whose texts all
// get the widest column.
void learn_record_shape(RecordShape& shape, TextView color_code);

// True when the texts as cut fit the records whatever their positions, so that no text can
// lose a byte there; the layout then need not be asked.
bool records_surely_hold(const RecordShape& shape, const TextView (&cut)[kEntryTextCount]);

// True when the positioned texts and the trailer fit the records as they are.
bool records_hold_all(const RecordShape& shape, const EntryLayout& layout);

// A finding for each text of the entry that the records shorten or leave out. cut holds the
// texts before positioning; layout and records are scratch space.
void audit_records(Findings& findings, int line, const ScreenContent& content,
                   const TextView (&cut)[kEntryTextCount], EntryLayout& layout,
                   ScreenRecords& records);

}  // namespace quimbelo
