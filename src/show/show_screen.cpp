#include "show/show_screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/system_calls.h"
#include "show/painted_screen.h"
#include "show/screen_rows.h"
#include "show/show_messages.h"

namespace quimbelo {

namespace {

bool is_standard_input(const char* file) {
  return file == nullptr || std::strcmp(file, "-") == 0;
}

// Paints everything fd gives; gives 0 or the errno of the failed read.
int paint_file(int fd, PaintedScreen& painted) {
  uint8_t block[4096];
  for (;;) {
    std::size_t got = 0;
    WaitOutcome outcome = read_waiting(fd, block, sizeof block, &got);
    if (outcome.error.failed()) return outcome.error.value;
    if (!outcome.done()) return EINTR;
    if (got == 0) return 0;
    paint_bytes(painted, block, got);
  }
}

int paint_named(const char* file, PaintedScreen& painted) {
  if (is_standard_input(file)) return paint_file(STDIN_FILENO, painted);
  int fd = -1;
  WaitOutcome opened = open_waiting(file, O_RDONLY, 0, &fd);
  if (opened.error.failed()) return opened.error.value;
  if (!opened.done()) return EINTR;
  int error = paint_file(fd, painted);
  static_cast<void>(close_descriptor(fd));  // read only: a failed close loses nothing
  return error;
}

}  // namespace

int show_screen(const ShowOptions& options) {
  PaintedScreen painted{};
  if (!open_painted_screen(painted)) {
    print_cause("the terminal emulator", ENOMEM);
    return 2;
  }
  int error = paint_named(options.file, painted);
  if (error != 0) {
    close_painted_screen(painted);
    print_cause(is_standard_input(options.file) ? "standard input" : options.file, error);
    return 2;
  }
  static RowOutput output;  // zero-initialised, and its buffer kept off the stack
  output.fd = STDOUT_FILENO;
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
    print_cause("standard output", output.error);
    return 2;
  }
  return 0;
}

}  // namespace quimbelo
