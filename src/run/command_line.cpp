/*
 * Sorts the argument list into a run, a help or a version request, and answers the last two on
 * standard output. main asks command_line_request first and, for anything but a run, returns what
 * answer_request gives as the exit status. A failed write yields one error number, used for both
 * the line on standard error and that status.
 */
#include "run/command_line.h"

#include <cstring>

#include "platform/error_numbers.h"
#include "platform/program_messages.h"
#include "run/failure_diagnostic.h"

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

}  // namespace

CommandLineRequest command_line_request(int argc, const char* const* argv) {
  // argc counts the program name too: "quimbelo --help" gives 2, while "quimbelo --help x" gives 3
  // and is a run. Past this test argv[1] exists.
  if (argc != 2) return CommandLineRequest::run;
  if (std::strcmp(argv[1], "--help") == 0) return CommandLineRequest::help;
  if (std::strcmp(argv[1], "--version") == 0) return CommandLineRequest::version;
  return CommandLineRequest::run;
}

int answer_request(CommandLineRequest request, Env& env) {
  // Any request other than help prints the version, so run must not be passed in.
  ErrorNumber error = request == CommandLineRequest::help ? write_text(env, kStandardOutput, kUsage)
                                                          : print_version(env, kRunProgram);
  // Named as a failed run names its file.
  if (error != kOk)
    write_failure_diagnostic(env, "standard output", error, env.last_system_error());
  // No stop can come here: the signal handling that would give one is not installed yet.
  return number_of(error);
}

}  // namespace quimbelo
