/*
 * Chains the steps of a run over one shared ProgramState, where the first step to fail skips the
 * later ones except end_run, which gives the exit status for every outcome.
 */
#include "run/run_program.h"

#include "input/entry_list.h"
#include "input/load_settings.h"
#include "run/console_banner.h"
#include "run/end_run.h"
#include "run/pause_briefly.h"
#include "screen/write_screen_file.h"

namespace quimbelo {

namespace {

// Each step gives false once a check has stopped the run; end_run says how it ends.
bool read_inputs(ProgramState& s, Env& env) {
  // The count comes first because load_settings is given entry_count.
  return count_entries(s.work_file, env, s.entry_count, s.stop) &&
         load_settings(s.work_file, env, s.entry_count, s.settings, s.chosen_index, s.stop);
}

bool write_screen(ProgramState& s, Env& env) {
  // content holds a view of entry_line, so the line has to be read before content is built.
  if (!read_chosen_entry(s.work_file, env, s.chosen_index, s.entry_line, s.stop)) return false;
  const ScreenContent content{s.settings.title, s.settings.return_marker, s.entry_line,
                              s.settings.color_code};
  return write_screen_file(s.screen_file, env, s.settings.output_path, content, s.layout, s.stop);
}

}  // namespace

int run_program(ProgramState& state, Env& env) {
  state.env = &env;
  attach_device(state.console_output, env, kConsole);
  if (read_inputs(state, env) && show_console_line_1(state)) {
    env.clear_screen();
    // The busy count is reached only once the screen file has been written and closed.
    if (show_banner(state) && write_screen(state, env)) pause_briefly(state);
  }
  return end_run(state);
}

}  // namespace quimbelo
