#pragma once
// The command line of quimbelo-show: [--inline] [FILE], or --help or --version alone.

namespace quimbelo {

enum class ShowMode { screen, inline_rows, help, version };

struct ShowOptions {
  ShowMode mode;
  const char* file;     // nullptr or "-": standard input
  const char* culprit;  // on a wrong command line: the argument, and why
  const char* error;
};

// False on a wrong command line, with culprit and error set.
[[nodiscard]] bool parse_show_options(int argc, char** argv, ShowOptions& options);

}  // namespace quimbelo
