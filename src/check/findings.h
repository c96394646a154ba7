#pragma once
// The findings of a check, one line each on standard output:
//   FILE:LINE: SEVERITY: what will happen
// (without LINE where the finding belongs to no line). Lines are gathered in a buffer and
// written in large blocks.

#include <cstdarg>
#include <cstdint>

#include "check/check_env.h"

namespace quimbelo {

enum class Severity : uint8_t { error, warning, note };

inline constexpr int kFindingLineMaximum = 1024;
inline constexpr int kFindingsBufferSize = 65536;

struct Findings {
  CheckEnv* env;
  int count;
  ErrorNumber output_error;  // the first failed write to standard output, kOk while none failed
  int pending_length;
  uint8_t pending[kFindingsBufferSize];
};

inline const char* const kListFile = "QUIMBELO.TX";
inline const char* const kSettingsFile = "QUIMBELO.CFG";
inline const char* const kRaVariable = "RA";

// One finding; line 0 names no line.
void add_finding(Findings& findings, const char* file, int line, Severity severity,
                 const char* format, ...) __attribute__((format(printf, 5, 6)));

void add_finding_list(Findings& findings, const char* file, int line, Severity severity,
                      const char* format, va_list arguments) __attribute__((format(printf, 5, 0)));

// A line that is no finding, such as the summary.
void add_line(Findings& findings, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes what is gathered; gives the first error of a write to standard output.
ErrorNumber flush_findings(Findings& findings);

}  // namespace quimbelo
