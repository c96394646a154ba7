#include "run/command_line.h"

#include <cstring>

#include "platform/error_numbers.h"
#include "platform/failure_cause.h"

namespace quimbelo {

namespace {

constexpr char kUsage[] =
    "Usage: quimbelo [--help | --version]\n"
    "Picks one entry of QUIMBELO.TX at random and writes it, framed under the title from\n"
    "QUIMBELO.CFG, as a screen file of ANSI control sequences and code page 437 text.\n"
    "Both files are read from the current directory; the screen file's path is $RA, then\n"
    "lines 5 and 4 of QUIMBELO.CFG. Any other arguments are ignored.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and the licence and exit\n"
    "\n"
    "See quimbelo(1) for the run and the exit status, quimbelo(5) for the two files.\n";

constexpr char kVersion[] = "quimbelo " QUIMBELO_VERSION
                            "\n"
                            "Copyright (c) 2026 the quimbelo authors\n"
                            "MIT licence: free to use, copy, change and pass on; no warranty.\n";

// "quimbelo: standard output: CAUSE" on standard error, as a failed run names its file. Nothing
// is left to tell of a line that cannot be written; the status still says it.
void tell_failure(Env& env, int error) {
  const char* parts[] = {
      "quimbelo: standard output: ", failure_cause(error, env.last_system_error()), "\n"};
  char line[160];
  std::size_t length = 0;
  for (const char* part : parts) {
    for (; *part != '\0' && length < sizeof line; ++part) line[length++] = *part;
  }
  std::size_t taken = 0;
  env.pass_on(kStandardError, reinterpret_cast<const uint8_t*>(line), length, &taken);
}

}  // namespace

CommandLineRequest command_line_request(int argc, const char* const* argv) {
  if (argc != 2) return CommandLineRequest::run;
  if (std::strcmp(argv[1], "--help") == 0) return CommandLineRequest::help;
  if (std::strcmp(argv[1], "--version") == 0) return CommandLineRequest::version;
  return CommandLineRequest::run;
}

int answer_request(CommandLineRequest request, Env& env) {
  const char* text = request == CommandLineRequest::help ? kUsage : kVersion;
  std::size_t length = std::strlen(text);
  std::size_t taken = 0;
  int error = env.pass_on(kStandardOutput, reinterpret_cast<const uint8_t*>(text), length, &taken);
  if (error == kOk && taken != length) error = kErrorDiskFull;
  if (error != kOk) tell_failure(env, error);
  return error;
}

}  // namespace quimbelo
