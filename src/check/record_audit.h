#pragma once
// Whether the screen file's two text records, 17 and 18, hold the entry's texts whole: the
// records that the screen code builds are compared with the positioned texts of the layout.

#include "check/findings.h"
#include "screen/entry_texts.h"
#include "screen/screen_records.h"

namespace quimbelo {

// True when the texts as cut fit the records whatever their positions and colour, so that no
// text can lose a byte there; the layout then need not be asked.
bool records_surely_hold(const TextView (&cut)[kEntryTextCount]);

// True when the positioned texts and the end of the file fit the records as they are.
bool records_hold_all(const EntryLayout& layout);

// A finding for each text of the entry that the records shorten or leave out. cut holds the
// texts before positioning; layout and records are scratch space.
void audit_records(Findings& findings, int line, const ScreenContent& content,
                   const TextView (&cut)[kEntryTextCount], EntryLayout& layout,
                   ScreenRecords& records);

}  // namespace quimbelo
