#pragma once
// Runs of the built quimbelo-import in a temporary directory: its arguments, standard input
// from a file, standard output to a file or a pseudo-terminal, and what it wrote.

#include <string>
#include <vector>

namespace quimbelo::testing {

enum class ImportOutput { file, terminal };

struct ImportRun {
  int exit_status = -1;
  std::string list;    // standard output
  std::string report;  // standard error
};

// quimbelo-import in directory with arguments; standard input is the file input (relative to
// directory) or /dev/null when it is empty. wrapper, such as strace and its arguments, starts
// the program.
ImportRun run_importer(const std::string& directory, const std::vector<std::string>& arguments,
                       const std::string& input = "", ImportOutput output = ImportOutput::file,
                       const std::vector<std::string>& wrapper = {});

}  // namespace quimbelo::testing
