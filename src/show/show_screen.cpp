#include "show/show_screen.h"

#include <cerrno>
#include <cstdio>

#include "show/painted_screen.h"
#include "show/show_messages.h"

namespace quimbelo {

namespace {

// Reads the whole file, so that nothing is painted of one that cannot be read or is too large.
bool read_input(ShowState& state, Env& env, const char* file, const char* subject) {
  InputResult result = read_screen_input(env, file, state.input);
  if (result.outcome == InputOutcome::read) return true;
  if (result.outcome == InputOutcome::too_large) {
    char text[80];
    std::snprintf(text, sizeof text, "larger than a screen file can be (%zu bytes)",
                  kScreenFileMaximum);
    print_message(env, subject, text);
  } else {
    print_cause(env, subject, result.cause.value);
  }
  return false;
}

}  // namespace

int show_screen(ShowState& state, Env& env, const ShowOptions& options) {
  const char* subject = is_standard_input(options.file) ? "standard input" : options.file;
  if (!read_input(state, env, options.file, subject)) return 2;
  PaintedScreen painted{};
  if (!open_painted_screen(painted)) {
    print_cause(env, "the terminal emulator", ENOMEM);
    return 2;
  }
  std::size_t left_out = paint_screen_file(painted, state.input.bytes, state.input.length);
  RowOutput& output = state.output;
  output.env = &env;
  int first = 0;
  int last = 0;
  bool painted_any = painted_extent(painted, first, last);
  if (options.mode == ShowMode::screen) {
    // As the display program: a cleared screen, painted from its top-left cell.
    write_control(output, "\x1b[0m\x1b[H\x1b[2J");
    first = 0;
  }
  if (painted_any) write_rows(painted, first, last, output);
  close_painted_screen(painted);
  if (flush_output(output) != 0) {
    print_cause(env, "standard output", output.error);
    return 2;
  }
  // Told after the rows, so that it stands below them on a terminal.
  if (left_out > 0) print_left_out(env, subject, left_out);
  return 0;
}

}  // namespace quimbelo
