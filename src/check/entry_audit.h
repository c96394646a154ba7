#pragma once
// The findings of one entry line: its markers, each text as written beside the text that the
// layout cuts, texts too long for the frame, foreign and control bytes, and texts that the
// screen file's records shorten or leave out.

#include "check/findings.h"
#include "check/record_audit.h"
#include "screen/entry_texts.h"
#include "screen/screen_records.h"

namespace quimbelo {

// Scratch space for one entry at a time.
struct EntryWork {
  TextView cut[kEntryTextCount];  // into the entry line
  EntryLayout layout;
  EntryLayout record_layout;
  ScreenRecords records;
  int utf8_entries;  // entries with a text that looks like UTF-8
};

// screen holds the title, the RETURN marker and the colour code; the entry line is added here.
void audit_entry(Findings& findings, const ScreenContent& screen, int line, TextView entry_line,
                 EntryWork& work);

}  // namespace quimbelo
