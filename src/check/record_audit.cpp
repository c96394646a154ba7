/*
 * Finds which texts of an entry lose bytes in the two text records. Two predicates answer cheaply
 * whether everything fits, one from the cut lengths alone and one from a finished layout. The full
 * audit builds the records, then matches each against its share of the layout's texts and reports
 * what is missing.
 */
#include "check/record_audit.h"

#include "check/finding_kinds.h"
#include "screen/entry_layout.h"
#include "screen/text_record.h"

namespace quimbelo {

namespace {

int common_prefix(const uint8_t* a, int a_length, TextView b) {
  int n = 0;
  while (n < a_length && n < b.length && a[n] == b.bytes[n]) ++n;
  return n;
}

// The pointer leads into records and holds only until they are rebuilt.
const BoundedString* find_record(const ScreenRecords& records, int number) {
  for (int i = 0; i < records.count; ++i) {
    if (records.records[i].number == number) return &records.records[i].bytes;
  }
  return nullptr;
}

// Walks the record along its positioned texts; each text that shows fewer bytes than it was
// cut with is a finding. After a text that is not whole nothing more of the texts follows.
void audit_record(Findings& findings, int line, int number, const BoundedString& record,
                  const EntryLayout& layout, int first, const TextView (&cut)[kEntryTextCount]) {
  // Where the next text should begin in the record; it advances by the bytes matched, prefix
  // included.
  int position = 0;
  bool blocked = false;
  for (int k = first; k < first + kTextsPerRecord; ++k) {
    const BoundedString& text = layout.entry_texts[k];
    int matched =
        blocked ? 0 : common_prefix(record.bytes + position, record.length - position, text);
    int prefix = layout.prefix_lengths[k];
    // The prefix is no part of the entry's text. With a prefix of 5 and 12 bytes matched, 7 are
    // shown; if only prefix bytes matched, the text counts as left out.
    int shown = matched > prefix ? matched - prefix : 0;
    int full = cut[k].length;
    if (shown == 0 && full > 0) {
      add_kind_finding(findings, kRecordKind, kListFile, line, Severity::warning,
                       "text %d is left out: it no longer fits into record %d of the screen file, "
                       "which holds at most %d bytes",
                       k + 1, number, kTextMaximum);
    } else if (shown < full) {
      add_kind_finding(findings, kRecordKind, kListFile, line, Severity::warning,
                       "text %d shows only its first %d of %d bytes: record %d of the screen file "
                       "holds at most %d bytes",
                       k + 1, shown, full, number, kTextMaximum);
    }
    // Without this, a later text could match leftover bytes by chance and seem to be shown.
    if (matched < text.length) blocked = true;
    position += matched;
  }
}

}  // namespace

// Takes the longest possible prefix for each text, so false means only that the layout must be
// asked. The second record must also have room for the end of the file.
bool records_surely_hold(const TextView (&cut)[kEntryTextCount]) {
  constexpr int kPrefixes = kTextsPerRecord * kTextPrefixMaximum;
  return cut[0].length + cut[1].length + cut[2].length + kPrefixes <= kTextMaximum &&
         cut[3].length + cut[4].length + cut[5].length + kPrefixes + kScreenFileEnd.length <=
             kTextMaximum;
}

bool records_hold_all(const EntryLayout& layout) {
  // An excess of 0 is a record filled exactly, which still holds everything.
  return text_record_excess(layout, 0, "") <= 0 &&
         text_record_excess(layout, kTextsPerRecord, kScreenFileEnd) <= 0;
}

void audit_records(Findings& findings, int line, const ScreenContent& content,
                   const TextView (&cut)[kEntryTextCount], EntryLayout& layout,
                   ScreenRecords& records) {
  // Cleared so that nothing of an earlier entry is left when the records are built; the walk below
  // needs both layout and records from this entry.
  layout = EntryLayout{};
  build_screen_records(content, layout, records);
  for (int r = 0; r < 2; ++r) {
    int number = kFirstTextRecord + r;
    // The first round starts at text 0, the second at kTextsPerRecord, the same split that the
    // predicates use.
    audit_record(findings, line, number, *find_record(records, number), layout, r * kTextsPerRecord,
                 cut);
  }
}

}  // namespace quimbelo
