// quimbelo-show: shows a screen file in the terminal, painted by a terminal emulator and
// written out from its cells, either as the display program shows it or as lines at the cursor.

#include <signal.h>

#include "show/show_messages.h"
#include "show/show_options.h"
#include "show/show_screen.h"

int main(int argc, char** argv) {
  using namespace quimbelo;
  // A closed pipe as standard output is a failed write with its message, not a silent death.
  signal(SIGPIPE, SIG_IGN);
  ShowOptions options{};
  if (!parse_show_options(argc, argv, options)) {
    print_message(options.culprit, options.error);
    return 2;
  }
  if (options.mode == ShowMode::help || options.mode == ShowMode::version) {
    int error = options.mode == ShowMode::help ? print_show_help() : print_show_version();
    if (error == 0) return 0;
    print_cause("standard output", error);
    return 2;
  }
  return show_screen(options);
}
