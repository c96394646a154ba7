// quimbelo: picks one entry of QUIMBELO.TX at random and writes it, framed under a personal
// title, as a screen file for an 80 x 25 text screen. Arguments are ignored, but for --help and
// --version alone.

#include "platform/linux_env.h"
#include "run/command_line.h"
#include "run/run_program.h"

int main(int argc, char** argv) {
  quimbelo::LinuxEnv env;
  // Answered before the start, which would open the console and install the signal handling.
  quimbelo::CommandLineRequest request = quimbelo::command_line_request(argc, argv);
  if (request != quimbelo::CommandLineRequest::run) return quimbelo::answer_request(request, env);
  env.start();
  // Zero-initialised static storage rather than the stack: the state holds the file buffers,
  // and only the pages a run touches ever become memory, with nothing to clear at start.
  static quimbelo::ProgramState state;
  return quimbelo::run_program(state, env);
}
