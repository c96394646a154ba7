#pragma once
// The --help and --version texts of quimbelo-import.

#include "platform/env.h"

namespace quimbelo {

// The usage when help, else the version, on standard output; false when it could not be
// written.
[[nodiscard]] bool print_import_usage(Env& env, bool help);

}  // namespace quimbelo
