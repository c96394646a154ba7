/*
 * Adds up the counts of an import and words them as one summary line. import_summary builds the
 * line from left to right and leaves out the parts whose counts are zero, with reasons listing the
 * causes inside a part. The same sums decide import_changed_anything, so the exit status and the
 * summary rest on the same numbers.
 */
#include "import/import_report.h"

#include <initializer_list>

namespace quimbelo {

namespace {

struct Reason {
  long count;
  const char* what;
};

// ": 2 with more rows than the frame has, 1 ..." for the reasons that occurred.
std::string reasons(std::initializer_list<Reason> list) {
  // An empty result means that no reason occurred, which import_summary uses as a test. Otherwise
  // the first reason is led in by a colon and the later ones by commas.
  std::string out;
  for (const Reason& r : list) {
    if (r.count == 0) continue;
    out += out.empty() ? ": " : ", ";
    out += grouped(r.count) + " " + r.what;
  }
  return out;
}

// Callers only compare this sum with zero; the summary prints the single counts and not the sum.
long changed(const ImportCounts& c) {
  return c.changed_letters + c.changed_invalid + c.changed_symbols + c.changed_control +
         c.changed_dollar;
}

}  // namespace

std::string grouped(long count) {
  std::string digits = std::to_string(count);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left, this one included, are a multiple of
    // three: in 32767 that is at i = 2, with three left, which gives 32,767. The count must not be
    // negative, as a minus sign would be counted as a digit.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Walks both structs as rows of longs, so a new long field, or an array of them like
// script_letters, is added up without a change here. A field of another type must not go into
// ImportCounts.
void add_counts(ImportCounts& total, const ImportCounts& part) {
  const long* from = reinterpret_cast<const long*>(&part);
  long* to = reinterpret_cast<long*>(&total);
  static_assert(sizeof(ImportCounts) % sizeof(long) == 0, "ImportCounts holds only counts");
  for (std::size_t i = 0; i < sizeof(ImportCounts) / sizeof(long); ++i) to[i] += from[i];
}

// Empty entries and files that are not text are left out, because the summary tells them apart
// from these. A new passed_ count must be added both here and in the list of reasons in
// import_summary.
long passed_over(const ImportCounts& c) {
  return c.passed_letters + c.passed_invalid + c.passed_symbols + c.passed_rows + c.passed_line +
         c.passed_record + c.passed_long_word + c.passed_art + c.passed_oversize;
}

std::string import_summary(const std::string& name, const ImportCounts& c) {
  std::string out = name + ": " + grouped(c.read) + (c.read == 1 ? " entry" : " entries") +
                    " read, " + grouped(c.written) + " written";
  if (passed_over(c) > 0) {
    out += "; " + grouped(passed_over(c)) + " passed over" +
           reasons({{c.passed_letters, "with letters that code page 437 has no form for"},
                    {c.passed_invalid, "with bytes that are no text"},
                    {c.passed_symbols, "mostly symbols without a form"},
                    {c.passed_long_word, "with a word longer than a row"},
                    {c.passed_art, "art larger than the frame"},
                    {c.passed_rows, "with more rows than the frame has"},
                    {c.passed_oversize, "far larger than the frame"},
                    {c.passed_line, "too long for a line of the list"},
                    {c.passed_record, "too long for the screen file's records"}});
  }
  if (changed(c) > 0) {
    out += "; changed" + reasons({{c.changed_letters, "with letters written as ?"},
                                  {c.changed_invalid, "with bytes that are no text, written as ?"},
                                  {c.changed_symbols, "with symbols written as ?"},
                                  {c.changed_control, "with control characters left out"},
                                  {c.changed_dollar, "with a $ written as S"}});
  }
  if (c.unshown > 0) out += "; " + grouped(c.unshown) + " never shown";
  // These entries keep their words, so they are told apart from the changed ones and do not count
  // in import_changed_anything.
  std::string kept = reasons({{c.reflowed, "re-flowed to fit the rows"},
                              {c.transliterated, "with characters in another form"},
                              {c.sequences, "with colour or control sequences taken out"},
                              {c.overstrike, "with struck-over letters made plain"}});
  if (!kept.empty()) out += "; the same words" + kept;
  if (c.empty > 0) out += "; " + grouped(c.empty) + " empty passed over";
  if (c.files_not_text > 0) {
    out += "; " + grouped(c.files_not_text) + (c.files_not_text == 1 ? " file" : " files") +
           " passed over as not text";
  }
  return out + "\n";
}

// Empty entries do not count either: an import that met nothing else unusual still gives false.
bool import_changed_anything(const ImportCounts& c) {
  return passed_over(c) + changed(c) + c.unshown + c.files_not_text > 0;
}

}  // namespace quimbelo
