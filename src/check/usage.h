#pragma once
// --help; --version is the programs' one version text (platform/program_messages.h).

#include "platform/env.h"

namespace quimbelo {

// Gives the error number of the write to standard output, kOk when it took everything.
ErrorNumber print_help(Env& env);

}  // namespace quimbelo
