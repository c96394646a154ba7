/*
 * Turns one decoded text into entry lines of the list. The text is split into lines, separators
 * group the lines into entries, and take_entry converts, trims and fits each group before it is
 * appended or skipped. An Import object carries the references and scratch buffers through these
 * steps. The report is added to and never reset here, so its counts run on over several
 * collections.
 */
#include "import/collection_import.h"

#include <vector>

#include "import/entry_fit.h"
#include "import/source_lines.h"
#include "input/entry_list.h"
#include "screen/entry_layout.h"

namespace quimbelo {

namespace {

// Scratch space and the values of one collection, kept from entry to entry.
struct Import {
  const std::string& name;
  const std::u32string& text;
  const char* encoding;
  bool fortune;
  std::string& list;
  ImportReport& report;
  std::vector<EntryLine> quote;
  std::vector<EntryLine> attribution;
  std::vector<LineFinding> findings;
  FittedEntry fitted;
  std::string converted;
};

// One separator line anywhere makes the whole text fortune format; paragraphs is the fallback.
ListFormat format_of(const std::u32string& text, const std::vector<SourceLine>& lines) {
  for (const SourceLine& line : lines) {
    if (is_fortune_separator(text, line)) return ListFormat::fortune;
  }
  return ListFormat::paragraphs;
}

// Empty lines at either end of the entry go, and a run of them inside is one.
void trim_empty(std::vector<EntryLine>& lines) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool empty = lines[i].text.empty();
    // An empty line is kept only after a line with text. From "", A, "", "", B, "" this loop
    // leaves A, "", B, "", and the loop after it drops the last one.
    if (empty && (out == 0 || lines[out - 1].text.empty())) continue;
    // The test avoids moving a line onto itself, which could lose its text.
    if (out != i) lines[out] = std::move(lines[i]);
    ++out;
  }
  while (out > 0 && lines[out - 1].text.empty()) --out;
  lines.resize(out);
}

std::string skip_reason(const FittedEntry& f) {
  std::string n = std::to_string(f.excess);
  switch (f.failure) {
    // Here excess comes from the way of breaking that needed the fewest rows, so it is the least
    // that must be cut.
    case FitFailure::rows:
      return "entry skipped: it needs " + n + " row" + (f.excess == 1 ? "" : "s") +
             " more than the " + std::to_string(kEntryTextCount) + " of the frame, with at most " +
             std::to_string(kInnerBoxWidth) + " bytes a row";
    case FitFailure::line_bytes:
      return "entry skipped: its line is " + n + " byte" + (f.excess == 1 ? "" : "s") +
             " longer than the " + std::to_string(kTextMaximum) +
             " that a line of the list holds with its markers";
    case FitFailure::record_bytes:
      // Only this failure comes with a record number, 17 or 18.
      return "entry skipped: its texts need " + n + " byte" + (f.excess == 1 ? "" : "s") +
             " more than the " + std::to_string(kTextMaximum) + " of record " +
             std::to_string(f.record) + " of the screen file";
    case FitFailure::none:
      break;
  }
  return "";
}

void count_skip(ImportReport& report, FitFailure failure) {
  if (failure == FitFailure::rows) ++report.skipped_rows;
  if (failure == FitFailure::line_bytes) ++report.skipped_line;
  if (failure == FitFailure::record_bytes) ++report.skipped_record;
}

// Converts, fits and adds the entry of the lines from first to first + count.
void take_entry(Import& im, const std::vector<SourceLine>& lines, std::size_t first,
                std::size_t count) {
  // The buffers are shared by all entries of the collection, so the last entry's lines and
  // findings must go first.
  im.quote.clear();
  im.attribution.clear();
  im.findings.clear();
  CharacterNotes notes{};
  bool in_attribution = false;
  for (std::size_t i = first; i < first + count; ++i) {
    const SourceLine& line = lines[i];
    convert_line(im.text, line, im.encoding, im.converted, notes, im.findings);
    // The first attribution line after some quote line switches over, and all later lines of the
    // entry follow it. On the entry's first line it stays in the quote.
    if (im.fortune && !in_attribution && !im.quote.empty() && is_attribution(im.text, line)) {
      in_attribution = true;
    }
    (in_attribution ? im.attribution : im.quote).push_back({line.number, im.converted});
  }
  trim_empty(im.quote);
  trim_empty(im.attribution);
  ImportReport& report = im.report;
  if (im.quote.empty() && im.attribution.empty()) {
    ++report.empty;
    return;
  }
  ++report.read;
  // Trimming has left a line with text at the front, and the findings name the entry by that line.
  // One of the two lists is not empty, as tested above.
  const int entry_line = im.quote.empty() ? im.attribution[0].number : im.quote[0].number;
  fit_entry(im.quote, im.attribution, im.fitted);
  // A skipped entry reports only the reason: its character findings are dropped and the change
  // counts below stay as they are.
  if (im.fitted.failure != FitFailure::none) {
    count_skip(report, im.fitted.failure);
    add_import_finding(report, im.name, entry_line, skip_reason(im.fitted));
    return;
  }
  for (const LineFinding& f : im.findings) add_import_finding(report, im.name, f.line, f.message);
  for (const DollarReplaced& d : im.fitted.dollars) {
    const std::string stand_in(1, kDollarStandIn);
    add_import_finding(report, im.name, d.line,
                       d.before_digit
                           ? "a $ before a digit 2 to 6 in text " + std::to_string(d.text) +
                                 " is written as " + stand_in + ": there it reads as a marker"
                           : "a $ in text " + std::to_string(d.text) + " is written as " +
                                 stand_in + ": only the last text can hold a $");
  }
  // Each comparison adds 0 or 1, so these count entries, not characters: three unknown characters
  // in one entry add 1.
  report.changed_unknown += notes.unknown > 0;
  report.changed_invalid += notes.invalid > 0;
  report.changed_control += notes.control > 0;
  report.changed_dollar += !im.fitted.dollars.empty();
  report.transliterated += notes.transliterated > 0;
  report.reflowed += im.fitted.reflowed;
  // Equality holds once, at the first entry past kEntryCountMaximum. That entry and later ones are
  // still added to the list; only the place where the excess begins is noted.
  if (++report.written == kEntryCountMaximum + 1) {
    report.unshown_file = im.name;
    report.unshown_line = entry_line;
  }
  im.list += im.fitted.line;
  im.list += "\r\n";
}

}  // namespace

void import_collection(const std::string& name, const std::u32string& text, ListFormat format,
                       const char* encoding, std::string& list, ImportReport& report) {
  std::vector<SourceLine> lines;
  split_lines(text, lines);
  if (format == ListFormat::automatic) format = format_of(text, lines);
  // The values are matched to the members by position, so their order must follow the struct.
  Import im{name, text, encoding, format == ListFormat::fortune, list, report, {}, {}, {}, {}, {}};
  std::size_t first = 0;
  for (std::size_t i = 0; i <= lines.size(); ++i) {
    bool end = i == lines.size();
    bool separator = false;
    if (!end) {
      switch (format) {
        case ListFormat::fortune:
          separator = is_fortune_separator(text, lines[i]);
          break;
        case ListFormat::paragraphs:
          separator = is_blank_line(text, lines[i]);
          break;
        case ListFormat::lines:
        // Automatic was replaced above, so it does not occur here.
        case ListFormat::automatic:
          take_entry(im, lines, i, 1);
          continue;
      }
    }
    if (end || separator) {
      // In lines format first stays 0, so without the format test the last pass would take the
      // whole text again as one entry. The test i > first passes over adjacent separators, which
      // enclose nothing.
      if (format != ListFormat::lines && i > first) take_entry(im, lines, first, i - first);
      first = i + 1;
    }
  }
}

}  // namespace quimbelo
