/*
 * Fills options from the argument list in one pass, stopping at the first wrong argument. The
 * pointers it stores point into argv or at literals, so argv must outlive options.
 */
#include "show/show_options.h"

#include <cstring>

namespace quimbelo {

bool parse_show_options(int argc, char** argv, ShowOptions& options) {
  options = ShowOptions{ShowMode::screen, nullptr, nullptr, nullptr};
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    options.mode = ShowMode::help;
    return true;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    options.mode = ShowMode::version;
    return true;
  }
  // After "--", a name such as "--inline" is taken as the file; a lone "-" is taken as one even
  // before it.
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (!options_end && std::strcmp(argument, "--") == 0) {
      options_end = true;
    } else if (!options_end && std::strcmp(argument, "--inline") == 0) {
      options.mode = ShowMode::inline_rows;
    } else if (!options_end && argument[0] == '-' && argument[1] != '\0') {
      options.culprit = argument;
      options.error = "unknown option";
      return false;
    } else if (options.file != nullptr) {
      options.culprit = argument;
      options.error = "one file at most";
      return false;
    } else {
      options.file = argument;
    }
  }
  return true;
}

}  // namespace quimbelo
