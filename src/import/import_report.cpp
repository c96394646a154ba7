/*
 * Collects findings as lines of text and turns the report's counters into a summary and a yes or
 * no for the exit status. The counters are filled by the caller, and the functions here only read
 * them. Entries beyond kEntryCountMaximum count as unshown, a number worked out afresh from
 * written wherever it is needed. tell_unshown adds one finding on each call, so it belongs once,
 * after the last entry.
 */
#include "import/import_report.h"

#include <cstdio>

#include "input/entry_list.h"

namespace quimbelo {

namespace {

// A comma goes before a digit when the digits left, itself included, are a multiple of three:
// 1234567 gets them with 6 and 3 left and becomes 1,234,567.
std::string grouped(long count) {
  std::string digits = std::to_string(count);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

struct Reason {
  long count;
  const char* what;
};

// ": 2 with more rows than the frame has, 1 ..." for the reasons that occurred.
std::string reasons(std::initializer_list<Reason> list) {
  std::string out;
  for (const Reason& r : list) {
    if (r.count == 0) continue;
    // The empty string doubles as the mark of the first reason. It is also the result when no
    // reason occurred, which import_summary tests for.
    out += out.empty() ? ": " : ", ";
    out += grouped(r.count) + " " + r.what;
  }
  return out;
}

// Exactly kEntryCountMaximum entries give 0, and three more give 3.
long unshown(const ImportReport& report) {
  return report.written > kEntryCountMaximum ? report.written - kEntryCountMaximum : 0;
}

}  // namespace

void add_import_finding(ImportReport& report, const std::string& file, int line,
                        const std::string& what) {
  report.lines += file + ":" + std::to_string(line) + ": " + what + "\n";
}

void tell_unshown(ImportReport& report) {
  long count = unshown(report);
  if (count == 0) return;
  // The file and line of the first unshown entry must be in the report by now. With 3 unshown, the
  // text speaks of this one and the 2 after it.
  add_import_finding(report, report.unshown_file, report.unshown_line,
                     "the list holds more than " + grouped(kEntryCountMaximum) +
                         " entries: this one and the " + grouped(count - 1) +
                         " after it are written, but quimbelo never shows them");
}

std::string import_summary(const ImportReport& r) {
  long skipped = r.skipped_rows + r.skipped_line + r.skipped_record;
  std::string out = "quimbelo-import: " + grouped(r.read) + (r.read == 1 ? " entry" : " entries") +
                    " read, " + grouped(r.written) + " written";
  if (skipped > 0) {
    out += "; " + grouped(skipped) + " skipped" +
           reasons({{r.skipped_rows, "with more rows than the frame has"},
                    {r.skipped_line, "too long for a line of the list"},
                    {r.skipped_record, "too long for the screen file's records"}});
  }
  // The sum only decides whether this part appears; the counts are printed by reason, without a
  // total.
  long changed_reasons =
      r.changed_unknown + r.changed_invalid + r.changed_control + r.changed_dollar;
  if (changed_reasons > 0) {
    out += "; changed" + reasons({{r.changed_unknown, "with characters written as ?"},
                                  {r.changed_invalid, "with bytes that are no text, written as ?"},
                                  {r.changed_control, "with control characters left out"},
                                  {r.changed_dollar, "with a $ written as S"}});
  }
  if (unshown(r) > 0) out += "; " + grouped(unshown(r)) + " never shown";
  // These two are kept apart from the changes because the wording survives, and they do not affect
  // the exit status.
  std::string kept = reasons({{r.reflowed, "re-flowed to fit the rows"},
                              {r.transliterated, "with characters in another form"}});
  if (!kept.empty()) out += "; the same words" + kept;
  if (r.empty > 0) out += "; " + grouped(r.empty) + " empty passed over";
  return out + "\n";
}

// Re-flowed, transliterated and empty entries are left out on purpose: an import with only those
// still counts as unchanged.
bool import_changed_anything(const ImportReport& r) {
  return r.skipped_rows + r.skipped_line + r.skipped_record + r.changed_unknown +
             r.changed_invalid + r.changed_control + r.changed_dollar + unshown(r) >
         0;
}

}  // namespace quimbelo
