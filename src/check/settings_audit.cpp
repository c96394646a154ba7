#include "check/settings_audit.h"

#include "check/byte_findings.h"
#include "check/output_audit.h"
#include "check/quoted.h"
#include "check/rewrite_audit.h"
#include "input/check_locations.h"
#include "input/load_settings.h"
#include "platform/error_numbers.h"
#include "screen/entry_layout.h"

namespace quimbelo {

namespace {

constexpr int kNumberLine = 3;

// The token that the run took as the number, as it stands in the file.
TextView token_as_read(const AuditState& s, const HeldFileEnv& env) {
  TextView from = env.held_bytes(s.number_place.start);
  int64_t length = s.number_place.end - s.number_place.start;
  return TextView(from.bytes, length < from.length ? static_cast<int>(length) : from.length);
}

// A line that the run reads as text keeps its first 255 bytes. A number that stops the run
// leaves the lines after it unread.
void audit_line_length(AuditState& s, int n) {
  if (s.number_invalid && n > s.config.number_line) return;
  const LinePlace* place = line_place(s.config, n);
  if (place == nullptr || place->length <= kTextMaximum || !read_as_text(s.config, n)) return;
  add_finding(s.findings, kSettingsFile, n, Severity::warning,
              "the line is %lld bytes; the run keeps its first %d, and the next run writes back "
              "only those",
              static_cast<long long>(place->length), kTextMaximum);
}

// Findings about how line n was read. CR CR LF usually ends every line, so only its first is
// told; cr_cr_lf_told remembers it.
void audit_line_shape(AuditState& s, int n, bool& cr_cr_lf_told) {
  const ConfigLine& line = config_line(s.config, n);
  audit_line_length(s, n);
  if (!cr_cr_lf_told && n < s.config.count && n < kConfigLinesKept &&
      line.place.end == LineEnd::cr) {
    const ConfigLine& next = config_line(s.config, n + 1);
    if (next.place.length == 0 && next.place.end == LineEnd::cr_lf) {
      cr_cr_lf_told = true;
      add_finding(s.findings, kSettingsFile, n, Severity::warning,
                  "the line ends in CR CR LF, whose second CR makes line %d empty, so the lines "
                  "after it shift by one",
                  n + 1);
    }
  }
}

void audit_name(AuditState& s) {
  const BoundedString& name = s.settings.title_name;
  if (name.length > kTitleNameFit) {
    add_finding(s.findings, kSettingsFile, 1, Severity::warning,
                "the name is %d bytes; a name of more than %d bytes runs the title past the frame",
                name.length, kTitleNameFit);
  }
  BytesTold told{};
  audit_shown_bytes(s.findings, kSettingsFile, 1, "the name", name, told);
}

void audit_colour(AuditState& s) {
  EntryLayout probe{};
  layout_entry("", s.settings.color_code, probe);
  if (probe.color_sgr.length > 0) return;
  add_finding(s.findings, kSettingsFile, 2, Severity::warning,
              "the colour code is %s; only exactly 1, 2, 3 or 4 selects a colour, so the texts "
              "show in the display's default colour",
              as_shown(s.settings.color_code).text);
}

void audit_number(AuditState& s, const HeldFileEnv& env) {
  int n = s.config.number_line;
  if (s.number_invalid) {
    Quoted token = as_shown(token_as_read(s, env));
    if (n == kNumberLine) {
      add_finding(s.findings, kSettingsFile, n, Severity::error,
                  "%s is not a number, so the run stops with status 106 before it writes "
                  "anything",
                  token.text);
    } else {
      add_finding(s.findings, kSettingsFile, kNumberLine, Severity::error,
                  "line 3 is empty, so the number is read from line %d, and %s there is not a "
                  "number: the run stops with status 106 before it writes anything",
                  n, token.text);
    }
    return;
  }
  if (n > kNumberLine) {
    add_finding(s.findings, kSettingsFile, kNumberLine, Severity::warning,
                "line 3 is empty, so the number comes from line %d, %s, and the lines after it "
                "shift: the file name is %s and the directory %s",
                n, as_shown(token_as_read(s, env)).text, as_shown(s.settings.output_name).text,
                as_shown(s.settings.output_dir).text);
  } else if (n == 0 && s.config.count >= kNumberLine) {
    add_finding(s.findings, kSettingsFile, kNumberLine, Severity::warning,
                "line 3 is empty and no number follows, so the run takes 0, and the file name "
                "and the directory come out empty");
  }
}

bool read_and_audit(AuditState& s, HeldFileEnv& env) {
  RunStop stop{};
  int16_t chosen_index = 0;
  if (!load_settings(s.work_file, env, 0, s.settings, chosen_index, stop, &s.number_place)) {
    if (stop.error != kErrorInvalidNumber) {
      s.stop = stop;
      return false;
    }
    s.number_invalid = true;  // as the run, nothing after the number is read
    // The run ends here and leaves the file to the system: its close has nothing to tell.
    static_cast<void>(close_file(s.work_file));
  }
  if (!read_config_lines(s.work_file, env, s.number_place, s.config, s.stop)) return false;
  // In the order of the lines; the first three have their values even when they are missing.
  int kept = s.config.count < kConfigLinesKept ? s.config.count : kConfigLinesKept;
  bool cr_cr_lf_told = false;
  for (int n = 1; n <= kept || n <= kNumberLine; ++n) {
    if (n <= kept) audit_line_shape(s, n, cr_cr_lf_told);
    if (n == 1) audit_name(s);
    if (n == 2) audit_colour(s);
    if (n == kNumberLine) audit_number(s, env);
  }
  // The lines after the number may stand past those kept.
  for (int n = s.config.number_line + 1; n <= s.config.number_line + 2; ++n) {
    if (n > kept) audit_line_length(s, n);
  }
  if (s.number_invalid) return true;
  audit_output(s, env);
  return audit_rewrite(s, env, s.config.number_line);
}

}  // namespace

bool audit_settings(AuditState& s, HeldFileEnv& env) {
  // Read once: the run's reading of the values and the measuring of the lines see the same
  // bytes.
  assign_file(s.work_file, kSettingsName);
  if (!check_io(s.stop, env.hold_file(s.work_file.name), kCheckSettingsOpen)) return false;
  bool read = read_and_audit(s, env);
  env.release_held();
  return read;
}

}  // namespace quimbelo
