#pragma once
// quimbelo-show's one job: read a screen file, paint it, and write the painted rows.

#include "platform/env.h"
#include "show/screen_input.h"
#include "show/screen_rows.h"
#include "show/show_options.h"

namespace quimbelo {

// The program's buffers, zero-initialised: the file as read and the output on its way.
struct ShowState {
  ScreenInput input;
  RowOutput output;
};

// Gives the exit status: 0, or 2 after a message on standard error.
[[nodiscard]] int show_screen(ShowState& state, Env& env, const ShowOptions& options);

}  // namespace quimbelo
