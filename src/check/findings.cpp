/*
 * Turns findings into lines of text and tallies them by kind. Both printf-style functions hand
 * their arguments to add_finding_list, which counts first and then, unless only counts are wanted,
 * formats the line into the pending buffer. The buffer goes to standard output when the next line
 * does not fit. Findings has to start zeroed, with env set, before the first finding. add_summary
 * reads the tallies, so it comes after the last finding, and flush_findings after that, since the
 * summary too is only buffered.
 */
#include "check/findings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/error_numbers.h"
#include "platform/program_messages.h"

namespace quimbelo {

namespace {

const char* severity_name(Severity severity) {
  switch (severity) {
    case Severity::error:
      return "error";
    case Severity::warning:
      return "warning";
    case Severity::note:
      return "note";
  }
  // Reached only by a value that is none of the enumerators.
  return "note";
}

void append_line(Findings& findings, const char* line, int length) {
  if (length > kFindingLineMaximum - 1) length = kFindingLineMaximum - 1;  // cut, not lost
  // A failed write is kept in findings.output_error, which the last flush reports.
  if (findings.pending_length + length + 1 > kFindingsBufferSize) {
    // The flush empties the buffer even when the write fails, so the copy below has room. With
    // 65,000 bytes pending, a line of 600 needs 65,601 with its LF, more than 65,536, and the
    // flush comes first.
    static_cast<void>(flush_findings(findings));
  }
  std::memcpy(findings.pending + findings.pending_length, line, static_cast<std::size_t>(length));
  findings.pending_length += length;
  findings.pending[findings.pending_length++] = '\n';
}

// The length that vsnprintf wrote into a buffer of kFindingLineMaximum bytes.
int written_length(int result, int used) {
  if (result < 0) return used;
  // The result is the length the whole text would have had, not what fitted: used 30 and result
  // 2,000 make 2,030, which is brought down to the 1,023 bytes that stand before the closing zero.
  int length = used + result;
  return length < kFindingLineMaximum ? length : kFindingLineMaximum - 1;
}

const FindingKind kSettingsKind = {"finding in QUIMBELO.CFG", "findings in QUIMBELO.CFG"};
const FindingKind kListKind = {"other finding in QUIMBELO.TX", "other findings in QUIMBELO.TX"};
const FindingKind kRaKind = {"finding about RA", "findings about RA"};
const FindingKind kOtherKind = {"other finding", "other findings"};

// Compares the names' characters, so file need not be one of the header's pointers. It returns a
// reference to a lasting object because the tally keeps its address.
const FindingKind& kind_of_file(const char* file) {
  if (std::strcmp(file, kSettingsFile) == 0) return kSettingsKind;
  if (std::strcmp(file, kListFile) == 0) return kListKind;
  if (std::strcmp(file, kRaVariable) == 0) return kRaKind;
  return kOtherKind;
}

// Looks the kind up by address and keeps that pointer until the summary, so a kind must outlive
// the Findings it is counted in.
void count_kind(Findings& findings, const FindingKind& kind) {
  ++findings.count;
  for (int i = 0; i < findings.kind_count; ++i) {
    if (findings.kinds[i] == &kind) {
      ++findings.kind_totals[i];
      return;
    }
  }
  int last = kFindingKindMaximum - 1;  // a kind past the table is counted with the last one
  int i = findings.kind_count < last ? findings.kind_count++ : last;
  if (findings.kinds[i] == nullptr) findings.kinds[i] = &kind;
  ++findings.kind_totals[i];
}

}  // namespace

// A comma goes before each digit that has a multiple of three digits from itself to the end: in
// 32767 that is index 2, as 5 - 2 = 3, which gives "32,767". A negative count reads as 0. The 16
// bytes hold counts up to 999,999,999,999 with the closing zero, which the zeroed struct supplies.
GroupedNumber grouped(long long count) {
  char digits[24];
  int length = std::snprintf(digits, sizeof digits, "%lld", count < 0 ? 0 : count);
  GroupedNumber g{};
  int out = 0;
  for (int i = 0; i < length; ++i) {
    if (i > 0 && (length - i) % 3 == 0) g.text[out++] = ',';
    g.text[out++] = digits[i];
  }
  return g;
}

void add_finding_list(Findings& findings, const FindingKind& kind, const char* file, int line,
                      Severity severity, const char* format, va_list arguments) {
  // Counting comes before the early return, so the summary is the same whether or not the lines
  // are written.
  count_kind(findings, kind);
  if (findings.counts_only) return;
  char text[kFindingLineMaximum];
  int used = line > 0 ? std::snprintf(text, sizeof text, "%s:%d: %s: ", file, line,
                                      severity_name(severity))
                      : std::snprintf(text, sizeof text, "%s: %s: ", file, severity_name(severity));
  // A prefix that could not be formatted counts as empty, and the message then starts the line.
  if (used < 0) used = 0;
  int result =
      std::vsnprintf(text + used, sizeof text - static_cast<std::size_t>(used), format, arguments);
  append_line(findings, text, written_length(result, used));
}

void add_kind_finding(Findings& findings, const FindingKind& kind, const char* file, int line,
                      Severity severity, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  add_finding_list(findings, kind, file, line, severity, format, arguments);
  va_end(arguments);
}

void add_finding(Findings& findings, const char* file, int line, Severity severity,
                 const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  add_finding_list(findings, kind_of_file(file), file, line, severity, format, arguments);
  va_end(arguments);
}

void add_summary(Findings& findings, int entries) {
  char text[kFindingLineMaximum];
  // Each grouped() temporary lives until the end of this full statement, so its text is still
  // there when snprintf reads it.
  int used = std::snprintf(text, sizeof text, "quimbelo-check: %s entr%s, %s finding%s",
                           grouped(entries).text, entries == 1 ? "y" : "ies",
                           grouped(findings.count).text, findings.count == 1 ? "" : "s");
  // The kinds by their counts, the largest first; kinds of the same count as first met.
  bool told[kFindingKindMaximum] = {};
  // Each round picks the largest total not yet told. Totals of 2, 5 and 5 come out as the second
  // kind, the third and then the first, because only a strictly larger total replaces the best so
  // far. One kind is marked per round, so best is always found.
  for (int n = 0; n < findings.kind_count; ++n) {
    int best = -1;
    for (int i = 0; i < findings.kind_count; ++i) {
      if (!told[i] && (best < 0 || findings.kind_totals[i] > findings.kind_totals[best])) best = i;
    }
    told[best] = true;
    int total = findings.kind_totals[best];
    const FindingKind& kind = *findings.kinds[best];
    int room = static_cast<int>(sizeof text) - used;
    // Only the closing zero's byte is left, so the remaining kinds are dropped.
    if (room <= 1) break;
    int added =
        std::snprintf(text + used, static_cast<std::size_t>(room), "%s%s %s", n == 0 ? ": " : ", ",
                      grouped(total).text, total == 1 ? kind.one : kind.many);
    used = written_length(added, used);
  }
  append_line(findings, text, used);
}

// The first error stays: a later flush that succeeds still returns it. Bytes of a failed write are
// not kept for another try.
ErrorNumber flush_findings(Findings& findings) {
  ErrorNumber error = write_whole(*findings.env, kStandardOutput, findings.pending,
                                  static_cast<std::size_t>(findings.pending_length));
  findings.pending_length = 0;
  if (error != kOk && findings.output_error == kOk) findings.output_error = error;
  return findings.output_error;
}

}  // namespace quimbelo
