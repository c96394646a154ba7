#pragma once
// The findings of an audit, one line each on standard output:
//   FILE:LINE: SEVERITY: what will happen
// (without LINE where the finding belongs to no line). Lines are gathered in a buffer and
// written in large blocks. Each finding is of a kind, and the summary counts them by kind.

#include <cstdarg>
#include <cstdint>

#include "platform/env.h"

namespace quimbelo {

enum class Severity : uint8_t { error, warning, note };

inline constexpr int kFindingLineMaximum = 1024;
inline constexpr int kFindingsBufferSize = 65536;
inline constexpr int kFindingKindMaximum = 48;

// What the summary calls a kind of finding: "1 text past the frame", "2 texts past the frame".
struct FindingKind {
  const char* one;
  const char* many;
};

struct Findings {
  Env* env;
  bool counts_only;  // only the summary is written
  int count;
  int kind_count;
  const FindingKind* kinds[kFindingKindMaximum];  // in the order first met
  int kind_totals[kFindingKindMaximum];
  ErrorNumber output_error;  // the first failed write to standard output, kOk while none failed
  int pending_length;
  uint8_t pending[kFindingsBufferSize];
};

inline const char* const kListFile = "QUIMBELO.TX";
inline const char* const kSettingsFile = "QUIMBELO.CFG";
inline const char* const kRaVariable = "RA";

// One finding of a kind; line 0 names no line.
void add_kind_finding(Findings& findings, const FindingKind& kind, const char* file, int line,
                      Severity severity, const char* format, ...)
    __attribute__((format(printf, 6, 7)));

void add_finding_list(Findings& findings, const FindingKind& kind, const char* file, int line,
                      Severity severity, const char* format, va_list arguments)
    __attribute__((format(printf, 6, 0)));

// One finding whose kind is the file it is about: "3 findings in QUIMBELO.CFG".
void add_finding(Findings& findings, const char* file, int line, Severity severity,
                 const char* format, ...) __attribute__((format(printf, 5, 6)));

// The summary that ends a check: "quimbelo-check: 15 entries, 3 findings: 2 texts past the
// frame, 1 finding in QUIMBELO.CFG", numbers over 999 with commas.
void add_summary(Findings& findings, int entries);

// count with a comma between each three digits: "32,767".
struct GroupedNumber {
  char text[16];
};
GroupedNumber grouped(long long count);

// Writes what is gathered; gives the first error of a write to standard output.
ErrorNumber flush_findings(Findings& findings);

}  // namespace quimbelo
