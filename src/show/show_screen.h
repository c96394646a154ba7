#pragma once
// quimbelo-show's one job: read a screen file, paint it, and write the painted rows.

#include "show/show_options.h"

namespace quimbelo {

// Gives the exit status: 0, or 2 after a message on standard error.
[[nodiscard]] int show_screen(const ShowOptions& options);

}  // namespace quimbelo
