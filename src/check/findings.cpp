#include "check/findings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/error_numbers.h"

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
  return "note";
}

void append_line(Findings& findings, const char* line, int length) {
  if (length > kFindingLineMaximum - 1) length = kFindingLineMaximum - 1;  // cut, not lost
  // A failed write is kept in findings.output_error, which the last flush reports.
  if (findings.pending_length + length + 1 > kFindingsBufferSize) {
    static_cast<void>(flush_findings(findings));
  }
  std::memcpy(findings.pending + findings.pending_length, line, static_cast<std::size_t>(length));
  findings.pending_length += length;
  findings.pending[findings.pending_length++] = '\n';
}

// The length that vsnprintf wrote into a buffer of kFindingLineMaximum bytes.
int written_length(int result, int used) {
  if (result < 0) return used;
  int length = used + result;
  return length < kFindingLineMaximum ? length : kFindingLineMaximum - 1;
}

}  // namespace

void add_finding_list(Findings& findings, const char* file, int line, Severity severity,
                      const char* format, va_list arguments) {
  char text[kFindingLineMaximum];
  int used = line > 0 ? std::snprintf(text, sizeof text, "%s:%d: %s: ", file, line,
                                      severity_name(severity))
                      : std::snprintf(text, sizeof text, "%s: %s: ", file, severity_name(severity));
  if (used < 0) used = 0;
  int result =
      std::vsnprintf(text + used, sizeof text - static_cast<std::size_t>(used), format, arguments);
  append_line(findings, text, written_length(result, used));
  ++findings.count;
}

void add_finding(Findings& findings, const char* file, int line, Severity severity,
                 const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  add_finding_list(findings, file, line, severity, format, arguments);
  va_end(arguments);
}

void add_line(Findings& findings, const char* format, ...) {
  char text[kFindingLineMaximum];
  va_list arguments;
  va_start(arguments, format);
  int result = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  append_line(findings, text, written_length(result, 0));
}

ErrorNumber flush_findings(Findings& findings) {
  ErrorNumber error = findings.env->print(kStandardOutput, findings.pending,
                                          static_cast<std::size_t>(findings.pending_length));
  findings.pending_length = 0;
  if (error != kOk && findings.output_error == kOk) findings.output_error = error;
  return findings.output_error;
}

}  // namespace quimbelo
