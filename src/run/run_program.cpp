#include "run/run_program.h"

#include "input/entry_list.h"
#include "input/load_settings.h"
#include "run/console_banner.h"
#include "run/end_run.h"
#include "run/pause_briefly.h"
#include "screen/write_screen_file.h"

namespace quimbelo {

int run_program(ProgramState& state, Env& env) {
  state.env = &env;
  attach_device(state.console_output, env, kConsole);
  // Each step gives false once a check has stopped the run; end_run says how it ends.
  if (count_entries(state) && load_settings(state) && show_console_line_1(state)) {
    env.clear_screen();
    if (show_banner(state) && read_chosen_entry(state) && write_screen_file(state)) {
      pause_briefly(state);
    }
  }
  return end_run(state);
}

}  // namespace quimbelo
