#include "check/rewrite_audit.h"

#include <cstring>

#include "check/quoted.h"
#include "input/check_locations.h"
#include "input/load_settings.h"
#include "platform/error_numbers.h"

namespace quimbelo {

namespace {

constexpr int kSettingsLines = 5;

// Line number (1-based) of the written-back bytes, which end every line in CR LF.
TextView written_line(TextView all, int number) {
  int start = 0;
  for (int n = 1;; ++n) {
    int end = start;
    while (end + 1 < all.length && !(all.bytes[end] == '\r' && all.bytes[end + 1] == '\n')) ++end;
    if (end + 1 >= all.length) return TextView(all.bytes + all.length, 0);
    if (n == number) return TextView(all.bytes + start, end - start);
    start = end + 2;
  }
}

// Lines after those the run reads; gives true when there were any with bytes in them.
bool tell_lines_after(AuditState& s, int last_read) {
  if (s.config.last_non_empty <= last_read) return false;
  int first = last_read + 1;
  int last = s.config.count;
  if (first == last) {
    add_finding(s.findings, kSettingsFile, first, Severity::warning,
                "line %d is not read, and the next run drops it", first);
  } else {
    add_finding(s.findings, kSettingsFile, first, Severity::warning,
                "lines %d to %d are not read, and the next run drops them", first, last);
  }
  return true;
}

bool tell_ctrl_z(AuditState& s) {
  int64_t after = s.config.size - s.config.data_end - 1;
  if (after <= 0) return false;
  const ConfigLines& c = s.config;
  bool inside = c.count > 0 && c.last_end == LineEnd::none;
  add_finding(s.findings, kSettingsFile, inside ? c.count : c.count + 1, Severity::warning,
              "a Ctrl-Z (0x1A) ends the data here; the %lld bytes after it are never read, and "
              "the next run drops them",
              static_cast<long long>(after));
  return true;
}

// Each of the five lines that the write-back changes; gives true when it told any.
bool tell_changed_lines(AuditState& s, TextView written) {
  bool told = false;
  int kept = s.config.count < kConfigLinesKept ? s.config.count : kConfigLinesKept;
  for (int n = 1; n <= kSettingsLines && n <= kept; ++n) {
    const BoundedString& before = config_line(s.config, n).content;
    TextView after = written_line(written, n);
    if (text_equals(before, after)) continue;
    add_finding(s.findings, kSettingsFile, n, Severity::note,
                "the next run rewrites the line %s as %s", as_shown(before).text,
                as_shown(after).text);
    told = true;
  }
  if (s.config.count < kSettingsLines) {
    add_finding(s.findings, kSettingsFile, s.config.count + 1, Severity::note,
                "the file has %d of the five lines; the next run adds the others", s.config.count);
    told = true;
  }
  return told;
}

// A long line that the line's own finding tells of: only the lines read as text are cut.
bool has_long_line(const ConfigLines& c) {
  for (int n : {1, 2, c.number_line + 1, c.number_line + 2}) {
    const LinePlace* place = line_place(c, n);
    if (place != nullptr && place->length > kTextMaximum && read_as_text(c, n)) return true;
  }
  return false;
}

bool has_lf_line_end(const ConfigLines& c) {
  for (int n = 1; n <= c.count && n <= kConfigLinesKept; ++n) {
    if (config_line(c, n).place.end == LineEnd::lf) return true;
  }
  return false;
}

}  // namespace

bool audit_rewrite(AuditState& s, HeldFileEnv& env, int number_line) {
  TextView written = env.written_back();
  TextView original = env.held_bytes(0);
  if (s.config.size == written.length && original.length == written.length &&
      std::memcmp(original.bytes, written.bytes, static_cast<std::size_t>(written.length)) == 0) {
    return true;
  }
  // The run reads the number's line and the two after it; with no number it reads to the end.
  int last_read = number_line > 0 ? number_line + 2 : s.config.count;
  bool told = tell_lines_after(s, last_read);
  told = tell_ctrl_z(s) || told;
  told = tell_changed_lines(s, written) || told;
  if (told || has_long_line(s.config)) return true;  // told by the line's own finding
  if (has_lf_line_end(s.config)) {
    add_finding(s.findings, kSettingsFile, 0, Severity::note,
                "the lines end in LF alone; the next run writes them back with CR LF");
  } else {
    add_finding(s.findings, kSettingsFile, 0, Severity::note,
                "the next run writes the file back in its usual form: five lines, each ending "
                "in CR LF, and nothing after them");
  }
  return true;
}

}  // namespace quimbelo
