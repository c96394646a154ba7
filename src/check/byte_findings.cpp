/*
 * Reports bytes of a shown text that a display would show as something else or act on. Both public
 * functions leave at once when is_plain holds, then look for foreign bytes, a bare LF and control
 * bytes; audit_entry_bytes also follows tabs from column to column. told carries what was reported
 * from one text to the next, so the caller has to pass the same one for all texts of a line and a
 * zeroed one for a new line. For entries only foreign bytes are held back that way.
 */
#include "check/byte_findings.h"

#include <cstdio>

#include "check/byte_look.h"
#include "check/finding_kinds.h"
#include "check/quoted.h"
#include "screen/entry_layout.h"

namespace quimbelo {

namespace {

constexpr int kTabStopEvery = 8;  // a display's tab stops: columns 9, 17, 25 and so on
constexpr int kControlsNamed = 6;

// *utf8 is written only when foreign bytes are found; when the result is false it keeps its value.
bool tell_foreign(Findings& findings, const char* file, int line, TextView text, bool* utf8) {
  ForeignBytes foreign{};
  if (!find_foreign_bytes(text, foreign)) return false;
  TextView word(text.bytes + foreign.word_start, foreign.word_length);
  *utf8 = foreign.kind == ForeignKind::utf8;
  add_kind_finding(findings, *utf8 ? kUtf8Kind : kLatin1Kind, file, line, Severity::warning,
                   "%s looks like %s and shows as %s; the file must be code page 437 text",
                   *utf8 ? as_utf8(word).text : as_latin1(word).text, *utf8 ? "UTF-8" : "Latin-1",
                   as_shown(word).text);
  return true;
}

// Every control byte of the text but ESC, LF and the tab, each named once: "the control byte
// 0x07" or "the control bytes 0x07, 0x0C and 0x1F".
void tell_controls(Findings& findings, int line, int k, TextView text, int first) {
  bool seen[0x80] = {};  // control bytes are 0x00 to 0x1F and 0x7F
  int named[kControlsNamed];
  int count = 0;
  bool more = false;
  for (int i = first; i >= 0; i = find_control_from(text, i + 1, false)) {
    uint8_t b = text.bytes[i];
    if (seen[b]) continue;
    seen[b] = true;
    // Repeated bytes were passed over above, so it takes a seventh different one to set more.
    if (count == kControlsNamed) {
      more = true;
      break;
    }
    named[count++] = b;
  }
  // Six names of 4 characters with their separators and the closing " and more" come to 43
  // characters at most, so nothing is cut and used stays the true length of the list.
  char list[kControlsNamed * 8 + 16] = "";
  int used = 0;
  for (int n = 0; n < count; ++n) {
    // The last name is joined with "and", unless " and more" is still to follow; then all
    // separators are commas.
    const char* separator = n == 0 ? "" : n == count - 1 && !more ? " and " : ", ";
    used += std::snprintf(list + used, sizeof list - static_cast<std::size_t>(used), "%s0x%02X",
                          separator, named[n]);
  }
  if (more) std::snprintf(list + used, sizeof list - static_cast<std::size_t>(used), " and more");
  add_kind_finding(findings, kControlKind, kListFile, line, Severity::warning,
                   "text %d holds the control byte%s %s, which a display acts on instead of "
                   "showing %s",
                   k, count > 1 || more ? "s" : "", list, count > 1 || more ? "them" : "it");
}

// A tab takes the cursor to the display's next tab stop: the text then ends further right than
// its centring gave, or runs past the inner box.
void tell_tabs(Findings& findings, int line, int k, TextView text) {
  const int start = text_start_column(text.length);
  int column = start;
  int tab_column = 0;
  int stop_column = 0;
  for (int i = 0; i < text.length; ++i) {
    if (text.bytes[i] != '\t') {
      // Any byte but a tab counts as one column, control bytes included.
      ++column;
      continue;
    }
    // The first tab stop right of column, with columns counted from 1: column 30 gives 29 / 8 * 8
    // + 8 + 1 = 33, and column 33, a stop itself, gives 41.
    int next = (column - 1) / kTabStopEvery * kTabStopEvery + kTabStopEvery + 1;
    // The finding names the first tab only, while every tab moves column.
    if (tab_column == 0) {
      tab_column = column;
      stop_column = next;
    }
    column = next;
  }
  int end = column - 1;
  // Compares with the end the text has when a tab counts as one column. Five bytes from column 30
  // on, the first a tab, end in column 36 instead of 34, so moved is 2. With the tab in column 32
  // the next stop is 33, moved is 0 and nothing is told.
  int moved = end - (start + text.length - 1);
  // Tested first, so a text that leaves the frame gets this finding and not the one about its
  // centring as well.
  if (end > kInnerBoxLastColumn) {
    add_kind_finding(findings, kTabPastFrameKind, kListFile, line, Severity::warning,
                     "text %d holds a tab in column %d, which moves what follows to the tab "
                     "stop in column %d, so the text runs past the frame up to column %d",
                     k, tab_column, stop_column, end);
  } else if (moved > 0) {
    add_kind_finding(findings, kTabOffCentreKind, kListFile, line, Severity::warning,
                     "text %d holds a tab in column %d, which moves what follows to the tab "
                     "stop in column %d, so the text ends %d column%s right of where its "
                     "centring puts it",
                     k, tab_column, stop_column, moved, moved == 1 ? "" : "s");
  }
}

bool holds_tab(TextView text) {
  for (int i = 0; i < text.length; ++i) {
    if (text.bytes[i] == '\t') return true;
  }
  return false;
}

}  // namespace

void audit_entry_bytes(Findings& findings, int line, int k, TextView text, BytesTold& told) {
  if (is_plain(text)) return;
  // Once foreign bytes are told, later texts of the line are not searched for them, so told.utf8
  // keeps the kind of the first finding.
  if (!told.foreign) told.foreign = tell_foreign(findings, kListFile, line, text, &told.utf8);
  if (find_line_feed(text) >= 0) {
    add_kind_finding(findings, kLineFeedKind, kListFile, line, Severity::warning,
                     "text %d holds a bare LF, which passes into the screen file and moves the "
                     "cursor down a row",
                     k);
  }
  // The index found here is where tell_controls begins, so it need not search the start of the
  // text again.
  int control = find_control_from(text, 0, false);
  if (control >= 0) tell_controls(findings, line, k, text, control);
  if (holds_tab(text)) tell_tabs(findings, line, k, text);
}

void audit_shown_bytes(Findings& findings, const char* file, int line, const char* label,
                       TextView text, BytesTold& told) {
  if (is_plain(text)) return;
  if (!told.foreign) told.foreign = tell_foreign(findings, file, line, text, &told.utf8);
  if (!told.line_feed && find_line_feed(text) >= 0) {
    add_finding(findings, file, line, Severity::warning,
                "%s holds a bare LF, which passes into the screen file and moves the cursor "
                "down a row",
                label);
    told.line_feed = true;
  }
  // Only the first such byte of the text is named, and told.control then keeps the line's later
  // texts from adding theirs.
  int control = find_other_control(text);
  if (!told.control && control >= 0) {
    add_finding(findings, file, line, Severity::warning,
                "%s holds the control byte 0x%02X, which a display acts on instead of showing it",
                label, text.bytes[control]);
    told.control = true;
  }
}

}  // namespace quimbelo
