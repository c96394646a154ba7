#pragma once
// --help and --version.

#include "platform/env.h"

namespace quimbelo {

// Each gives the error number of the write to standard output, kOk when it took everything.
ErrorNumber print_help(Env& env);
ErrorNumber print_version(Env& env);

}  // namespace quimbelo
