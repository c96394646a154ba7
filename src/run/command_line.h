#pragma once
// The two requests a Linux user expects of any program, --help and --version, each given as the
// only argument. Any other command line is ignored, as callers rely on: it never changes a run.

#include "platform/env.h"

namespace quimbelo {

enum class CommandLineRequest { run, help, version };

[[nodiscard]] CommandLineRequest command_line_request(int argc, const char* const* argv);

// Writes the usage or the version to standard output, touching no file and not the console.
// Gives the exit status: 0, or the error number when standard output did not take it all, which
// standard error then names as a failed run does.
[[nodiscard]] int answer_request(CommandLineRequest request, Env& env);

}  // namespace quimbelo
