#pragma once
// Runs of the built quimbelo-check in a temporary directory, and the input files they start
// from.

#include <string>
#include <vector>

#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {

// Settings that a run writes back byte for byte: nothing in them is a finding.
inline const std::string kCleanSettings = "Anna\r\n2\r\n1\r\nBILD.ANS\r\n\r\n";
inline const std::string kCleanEntry = "a$2b$3c$4d$5e$6f";

// quimbelo-check in directory with arguments, and nothing in its environment but what is given.
inline RunResult run_checker(const std::string& directory,
                             const std::vector<std::string>& arguments = {},
                             const std::vector<std::string>& environment = {}) {
  RunOptions options;
  options.program = Program::checker;
  options.arguments = arguments;
  options.environment = environment;
  return run_program_in(directory, options);
}

// A count as the summary writes it, with a comma between each three digits.
inline std::string grouped_count(int count) {
  const std::string digits = std::to_string(count);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The summary line that ends a check, up to the counts by kind.
inline std::string summary_head(int entries, int findings) {
  return "quimbelo-check: " + grouped_count(entries) + (entries == 1 ? " entry, " : " entries, ") +
         grouped_count(findings) + (findings == 1 ? " finding" : " findings");
}

// The whole summary line; kinds are the counts by kind, as "2 texts past the frame".
inline std::string summary(int entries, int findings, const std::string& kinds = "") {
  return summary_head(entries, findings) + (kinds.empty() ? "" : ": " + kinds) + "\n";
}

}  // namespace quimbelo::testing
