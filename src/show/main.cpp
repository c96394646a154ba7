// quimbelo-show: shows a screen file in the terminal, painted by a terminal emulator and
// written out from its cells, either as the display program shows it or as lines at the cursor.

#include <signal.h>

#include "platform/linux_env.h"
#include "show/show_messages.h"
#include "show/show_options.h"
#include "show/show_screen.h"

int main(int argc, char** argv) {
  using namespace quimbelo;
  // Not started: quimbelo-show writes to standard output alone and never opens the console.
  LinuxEnv env;
  // A lease on the file would hold it at the open, and a login at the motd with it, for the
  // kernel's lease-break-time.
  env.read_without_waiting();
  // A closed pipe as standard output is a failed write with its message, not a silent death.
  signal(SIGPIPE, SIG_IGN);
  ShowOptions options{};
  if (!parse_show_options(argc, argv, options)) {
    print_message(env, options.culprit, options.error);
    return 2;
  }
  if (options.mode == ShowMode::help || options.mode == ShowMode::version) {
    int error = options.mode == ShowMode::help ? print_show_help(env) : print_show_version(env);
    if (error == 0) return 0;
    print_cause(env, "standard output", error);
    return 2;
  }
  // Zero-initialised static storage rather than the stack: it holds the file and the output.
  static ShowState state;
  return show_screen(state, env, options);
}
