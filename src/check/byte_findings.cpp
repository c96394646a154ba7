#include "check/byte_findings.h"

#include "check/byte_look.h"
#include "check/quoted.h"

namespace quimbelo {

void check_shown_bytes(Findings& findings, const char* file, int line, const char* label,
                       TextView text, BytesTold& told) {
  if (is_plain(text)) return;
  ForeignBytes foreign{};
  if (!told.foreign && find_foreign_bytes(text, foreign)) {
    TextView word(text.bytes + foreign.word_start, foreign.word_length);
    bool utf8 = foreign.kind == ForeignKind::utf8;
    add_finding(findings, file, line, Severity::warning,
                "%s looks like %s and shows as %s; the file must be code page 437 text",
                utf8 ? as_utf8(word).text : as_latin1(word).text, utf8 ? "UTF-8" : "Latin-1",
                as_shown(word).text);
    told.foreign = true;
  }
  if (!told.line_feed && find_line_feed(text) >= 0) {
    add_finding(findings, file, line, Severity::warning,
                "%s holds a bare LF, which passes into the screen file and moves the cursor "
                "down a row",
                label);
    told.line_feed = true;
  }
  int control = find_other_control(text);
  if (!told.control && control >= 0) {
    add_finding(findings, file, line, Severity::warning,
                "%s holds the control byte 0x%02X, which a display acts on instead of showing it",
                label, text.bytes[control]);
    told.control = true;
  }
}

}  // namespace quimbelo
