#include "check/list_audit.h"

#include <cstdio>

#include "check/entry_intent.h"
#include "check/finding_kinds.h"
#include "input/check_locations.h"
#include "input/entry_list.h"
#include "platform/path_queries.h"
#include "text/statements.h"

namespace quimbelo {

namespace {

// What the scan of the list found beyond the entries themselves.
struct ListEnd {
  int lines;
  int empty_line;  // the first empty line, 0 when there is none
  bool empty_from_cr_cr_lf;
  int lines_after;     // lines after it that look like entries
  int first_unchosen;  // the first entry past the last one that a run can choose
  int unchosen;
  LineEnd last_end;  // how the last line read ended
};

// Notes may stand after the list; a line with most of the markers is an entry left out.
bool looks_like_entry(TextView line) {
  EntryIntent intent;
  read_intent(line, find_markers(line), intent);
  return intent.marker_count >= 3;
}

void audit_length(AuditState& s, int number, const LinePlace& line) {
  if (line.length <= kTextMaximum) return;
  add_kind_finding(s.findings, kLongLineKind, kListFile, number, Severity::warning,
                   "the line is %lld bytes; a line keeps its first %d, so its last %lld never show",
                   static_cast<long long>(line.length), kTextMaximum,
                   static_cast<long long>(line.length - kTextMaximum));
}

// screen holds what the settings give every screen file: the title, the RETURN marker and the
// colour code.
void take_line(AuditState& s, const ScreenContent& screen, int number, LineEnd previous_end,
               ListEnd& end) {
  if (end.empty_line != 0) {
    if (looks_like_entry(s.line)) ++end.lines_after;
    return;
  }
  if (s.line.length == 0) {
    end.empty_line = number;
    end.empty_from_cr_cr_lf = previous_end == LineEnd::cr && s.line_place.end == LineEnd::cr_lf;
    return;
  }
  if (s.entry_count == kEntryCountMaximum) {
    if (end.unchosen++ == 0) end.first_unchosen = number;
    return;
  }
  ++s.entry_count;
  audit_length(s, number, s.line_place);
  audit_entry(s.findings, screen, number, s.line, s.entry);
}

struct CountText {
  char text[32];
};

// "1 entry", "2 entries".
CountText entries_text(int count) {
  CountText c{};
  std::snprintf(c.text, sizeof c.text, "%d entr%s", count, count == 1 ? "y" : "ies");
  return c;
}

void tell_list_end(AuditState& s, const ListEnd& end) {
  if (end.unchosen > 0) {
    add_kind_finding(s.findings, kUnchosenKind, kListFile, end.first_unchosen, Severity::warning,
                     "more than %d entries; the run never chooses the %s from here on",
                     kEntryCountMaximum, entries_text(end.unchosen).text);
  }
  if (end.empty_line != 0 && end.lines_after > 0) {
    if (end.empty_from_cr_cr_lf) {
      add_kind_finding(
          s.findings, kListEndKind, kListFile, end.empty_line, Severity::warning,
          "line %d ends in CR CR LF, whose second CR makes this line empty; the list ends "
          "here, so the run never shows the %s after it",
          end.empty_line - 1, entries_text(end.lines_after).text);
    } else {
      add_kind_finding(s.findings, kListEndKind, kListFile, end.empty_line, Severity::warning,
                       "an empty line ends the list here, so the run never shows the %s after it",
                       entries_text(end.lines_after).text);
    }
  } else if (s.entry_count == 0) {
    add_kind_finding(s.findings, kEmptyListKind, kListFile, 1, Severity::warning,
                     "the list has no entries, so every run shows an empty frame");
  }
}

void tell_ctrl_z(AuditState& s, const ListEnd& end, int64_t data_end, int64_t size) {
  int64_t after = size - data_end - 1;
  if (after <= 0) return;
  int line = end.last_end == LineEnd::none && end.lines > 0 ? end.lines : end.lines + 1;
  add_kind_finding(s.findings, kCtrlZKind, kListFile, line, Severity::warning,
                   "a Ctrl-Z (0x1A) ends the data here; the %lld bytes after it are never read",
                   static_cast<long long>(after));
}

// One hint for a list written in UTF-8, beside the finding of each entry.
void tell_utf8(AuditState& s) {
  int count = s.entry.utf8_entries;
  if (count == 0) return;
  add_kind_finding(s.findings, kUtf8HintKind, kListFile, 0, Severity::note,
                   "%s entr%s like UTF-8; quimbelo-import converts such a list to code page "
                   "437 and fits its entries to the frame: quimbelo-import -o QUIMBELO.TX FILE",
                   grouped(count).text, count == 1 ? "y looks" : "ies look");
}

}  // namespace

bool audit_list(AuditState& s, Env& env) {
  TextFile& file = s.work_file;
  assign_file(file, kEntryListName);
  if (!check_io(s.stop, open_for_reading(file, env), kCheckCountOpen)) return false;
  s.entry_count = 0;
  ListEnd end{};
  end.last_end = LineEnd::cr_lf;
  const ScreenContent screen{s.settings.title, s.settings.return_marker, "", s.settings.color_code};
  for (;;) {
    bool ended = false;
    if (!check_io(s.stop, at_end(file, &ended), kCheckCountRead)) return false;
    if (ended) break;
    if (!check_io(s.stop, read_line(file, s.line, &s.line_place), kCheckCountRead)) return false;
    take_line(s, screen, ++end.lines, end.last_end, end);
    end.last_end = s.line_place.end;
  }
  int64_t data_end = read_offset(file);
  int64_t size = 0;
  if (!check_io(s.stop, file_size(file.handle, &size), kCheckCountRead)) return false;
  if (!check_io(s.stop, close_file(file), kCheckCountClose)) return false;
  tell_list_end(s, end);
  tell_ctrl_z(s, end, data_end, size);
  tell_utf8(s);
  return true;
}

}  // namespace quimbelo
