#pragma once
// The command line of quimbelo-check.

#include <cstdint>

namespace quimbelo {

enum class AuditMode : uint8_t { audit, show, help, version };

struct AuditOptions {
  AuditMode mode;
  const char* directory;  // -C DIR; null for the current directory
  int16_t entry;          // --show N
  bool raw;               // --raw: the screen file's own bytes
  bool summary;           // --summary: only the counts of the findings
  const char* error;      // what is wrong with the command line, null when nothing is
  const char* culprit;    // the argument it is about
};

// Gives false, with error and culprit set, for a command line that cannot be used.
[[nodiscard]] bool parse_options(int argc, char** argv, AuditOptions& options);

}  // namespace quimbelo
