#include "check/entry_audit.h"

#include <cstdarg>
#include <cstring>

#include "check/byte_findings.h"
#include "check/byte_look.h"
#include "check/entry_intent.h"
#include "check/finding_kinds.h"
#include "check/quoted.h"
#include "screen/entry_layout.h"

namespace quimbelo {

namespace {

struct Entry {
  Findings& findings;
  int line;
  TextView text;
  const EntryIntent& intent;
  const TextView (&cut)[kEntryTextCount];
};

int row_of(int k) {
  return kFirstTextRow - 1 + k;
}

int find_dollar(TextView text) {
  for (int i = 0; i < text.length; ++i) {
    if (text.bytes[i] == '$') return i;
  }
  return -1;
}

bool starts_with(TextView text, TextView prefix) {
  // The length is compared first, since a view of prefix.length bytes could otherwise run past the
  // end of text.
  return prefix.length <= text.length && text_equals(TextView(text.bytes, prefix.length), prefix);
}

__attribute__((format(printf, 3, 4))) void warn(const Entry& e, const FindingKind& kind,
                                                const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  add_finding_list(e.findings, kind, kListFile, e.line, Severity::warning, format, arguments);
  va_end(arguments);
}

void audit_markers(const Entry& e) {
  if (e.intent.marker_count == 0) {
    // Without any "$" the whole line counts as text 6. The "81st" in the message is written out
    // while the test uses kLastTextMaximum + 1, so the two must change together.
    if (find_dollar(e.text) < 0) {
      warn(e, kNoMarkersKind,
           "the line has no markers $2 to $6, so it loses its first byte and shows as "
           "text 6, on row %d only%s",
           row_of(kEntryTextCount),
           e.text.length > kLastTextMaximum + 1 ? ", and only up to its 81st byte" : "");
    } else {
      warn(e, kNoMarkersKind,
           "the line has no markers $2 to $6, so texts 2 to 5 show %s and text 6 %s",
           as_shown(e.cut[1]).text, as_shown(e.cut[5]).text);
    }
    // Stops here, or the loop below would add five more findings, one for each marker, about the
    // same cause.
    return;
  }
  for (int k = 2; k <= kEntryTextCount; ++k) {
    if (e.intent.marker[k] > 0) continue;
    // A missing marker does not by itself mean an empty text, so the message follows what the
    // layout really cut.
    if (e.cut[k - 1].length == 0) {
      warn(e, kMissingMarkerKind, "marker $%d is missing, so text %d stays empty", k, k);
    } else {
      warn(e, kMissingMarkerKind, "marker $%d is missing, so text %d shows %s", k, k,
           as_shown(e.cut[k - 1]).text);
    }
  }
  int later = 0;
  int earlier = 0;
  if (find_marker_out_of_order(e.intent, &later, &earlier)) {
    warn(e, kMarkerOrderKind,
         "marker $%d stands before $%d; each text still shows on the row of its number", earlier,
         later);
  }
  for (int k = 2; k <= kEntryTextCount; ++k) {
    // repeat holds a position from 1 and text_at takes an offset from 0, hence the 1 taken off.
    // Only text 6 can show a "$", so repeats in texts 1 to 5 are left to tell_dollar.
    if (e.intent.repeat[k] > 0 && text_at(e.intent, e.intent.repeat[k] - 1) == 6) {
      warn(e, kRepeatedMarkerKind, "marker $%d stands again in text 6, which shows it as it is", k);
    }
  }
}

// A "$" that ends text k before its writer meant it to end.
void tell_dollar(const Entry& e, int k, TextView intended, int dollar) {
  TextView dropped(intended.bytes + dollar, intended.length - dollar);
  // Counts from 1 to match repeat: a text that begins at offset 10 with its "$" at 4 gives 15.
  int at = static_cast<int>(intended.bytes - e.text.bytes) + dollar + 1;  // its position
  for (int m = 2; m <= kEntryTextCount; ++m) {
    if (e.intent.repeat[m] == at) {
      warn(e, kRepeatedMarkerKind,
           "marker $%d stands a second time, in text %d; only its first counts, and this "
           "one ends text %d, so %s is dropped",
           m, k, k, as_shown(dropped).text);
      return;
    }
  }
  warn(e, kDollarKind,
       "text %d holds a \"$\", which ends it, so %s is dropped; texts 1 to 5 cannot hold a $", k,
       as_shown(dropped).text);
}

// Why text k, as written, differs from the text that the layout cuts. Out of line, so that the
// compare of every text of a long list stays a few instructions.
[[gnu::noinline]] void tell_cut(const Entry& e, int k, TextView intended) {
  TextView cut = e.cut[k - 1];
  bool middle = k >= 2 && k <= 5;
  // Text 6 may hold a "$", so none is looked for there.
  int dollar = k <= 5 ? find_dollar(intended) : -1;
  // The "$" is blamed only when the cut text is exactly the bytes before it, as when "AB$CD" comes
  // out as "AB". Otherwise the causes below are tried in turn, and the last branch quotes both
  // texts without naming a cause.
  if (dollar >= 0 && text_equals(TextView(intended.bytes, dollar), cut)) {
    tell_dollar(e, k, intended, dollar);
  } else if (middle && cut.length == 0 && intended.length > kMiddleTextMaximum) {
    warn(e, kCutKind, "text %d is %d bytes; a text 2 to 5 of more than %d bytes comes out empty", k,
         intended.length, kMiddleTextMaximum);
  } else if (k == 6 && intended.length > kLastTextMaximum && starts_with(intended, cut)) {
    warn(e, kCutKind,
         "text 6 is %d bytes; a text 6 of more than %d bytes loses the %d bytes after its %dth",
         intended.length, kLastTextMaximum, intended.length - kLastTextMaximum, kLastTextMaximum);
  } else if (middle && cut.length == 0 && e.intent.end[k] == e.text.length) {
    warn(e, kCutKind, "text %d is the last on the line and no $ follows it, so it comes out empty",
         k);
  } else {
    warn(e, kCutKind, "text %d comes out as %s, not as written, %s", k, as_shown(cut).text,
         as_shown(intended).text);
  }
}

// Text k as its writer meant it beside the text that the layout cuts.
void compare_text(const Entry& e, int k) {
  TextView intended = intended_text(e.text, e.intent, k);
  if (!same_text(intended, e.cut[k - 1])) tell_cut(e, k, intended);
}

// A conversion into code page 437 writes "?" for every letter that has no form there: a text
// made mostly of them is what is left of another script. A question or two on a short entry
// is no such text.
constexpr int kQuestionMarksShare = 5;  // more than one byte in this many
constexpr int kQuestionMarksMinimum = 3;

// memchr finds each, so a text without one costs a single scan.
int count_question_marks(TextView text) {
  int count = 0;
  const uint8_t* p = text.bytes;
  const uint8_t* end = text.bytes + text.length;
  while (p < end) {
    p = static_cast<const uint8_t*>(std::memchr(p, '?', static_cast<std::size_t>(end - p)));
    if (p == nullptr) break;
    ++count;
    ++p;
  }
  return count;
}

void audit_question_marks(Findings& findings, int line, TextView entry_line,
                          const TextView (&cut)[kEntryTextCount]) {
  if (count_question_marks(entry_line) < kQuestionMarksMinimum) return;  // most lines hold none
  int marks = 0;
  int bytes = 0;
  for (const TextView& text : cut) {
    marks += count_question_marks(text);
    bytes += text.length;
  }
  if (marks < kQuestionMarksMinimum || marks * kQuestionMarksShare <= bytes) return;
  add_kind_finding(findings, kFailedConversionKind, kListFile, line, Severity::warning,
                   "%d of the %d bytes of its texts are \"?\", so the entry looks like a failed "
                   "conversion: letters that have no form in code page 437 show as \"?\"",
                   marks, bytes);
}

// Each text as written beside the text as cut, and its length beside the frame.
void audit_text_lengths(const Entry& e) {
  if (e.intent.marker_count > 0) {
    for (int k = 1; k <= kEntryTextCount; ++k) {
      if (k == 1 || e.intent.marker[k] > 0) compare_text(e, k);
    }
  }
  for (int k = 1; k <= kEntryTextCount; ++k) {
    int length = e.cut[k - 1].length;
    if (length > kInnerBoxWidth) {
      warn(e, kPastFrameKind,
           "text %d is %d bytes; a text of more than %d bytes overwrites the frame on row %d", k,
           length, kInnerBoxWidth, row_of(k));
    }
  }
}

// What the bytes of the texts show.
void audit_text_bytes(Findings& findings, int line, TextView entry_line, EntryWork& work) {
  if (is_plain(entry_line)) return;  // then so is every text cut from it
  BytesTold told{};
  for (int k = 1; k <= kEntryTextCount; ++k) {
    audit_entry_bytes(findings, line, k, work.cut[k - 1], told);
  }
  if (told.utf8) ++work.utf8_entries;
}

// An entry as most lists hold it: the five markers once each and in their order, no other
// "$", and every text as long as written and inside the frame. Nothing is to be told of its
// markers or of its texts' lengths, so the reading of its intent is spared.
bool is_regular(TextView line, const MarkerPositions& found,
                const TextView (&cut)[kEntryTextCount]) {
  if (found.dollar_count != kEntryTextCount - 1) return false;
  int start = 0;  // the offset where text k begins
  for (int k = 1; k <= kEntryTextCount; ++k) {
    // The offset of the next marker, -1 when it is missing; the line's end after text 6.
    int end = k < kEntryTextCount ? found.marker[k + 1] - 1 : line.length;
    int length = cut[k - 1].length;
    if (end < start || length != end - start || length > kInnerBoxWidth) return false;
    start = end + kMarkerLength;
  }
  return true;
}

}  // namespace

void audit_entry(Findings& findings, const ScreenContent& screen, int line, TextView entry_line,
                 EntryWork& work) {
  const MarkerPositions found = find_markers(entry_line);
  cut_entry_texts(entry_line, found, work.cut);
  if (!is_regular(entry_line, found, work.cut)) {
    EntryIntent intent;
    read_intent(entry_line, found, intent);
    const Entry e{findings, line, entry_line, intent, work.cut};
    audit_markers(e);
    audit_text_lengths(e);
  }
  audit_question_marks(findings, line, entry_line, work.cut);
  audit_text_bytes(findings, line, entry_line, work);
  if (records_surely_hold(work.cut)) return;
  work.layout = EntryLayout{};
  layout_entry(entry_line, screen.color_code, work.layout);
  if (!records_hold_all(work.layout)) {
    ScreenContent content = screen;
    content.entry_line = entry_line;
    audit_records(findings, line, content, work.cut, work.record_layout, work.records);
  }
}

}  // namespace quimbelo
