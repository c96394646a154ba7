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

// The summary line that ends a check.
inline std::string summary(int entries, int findings) {
  return "quimbelo-check: " + std::to_string(entries) + (entries == 1 ? " entry, " : " entries, ") +
         std::to_string(findings) + (findings == 1 ? " finding" : " findings") + "\n";
}

}  // namespace quimbelo::testing
