#pragma once
// --help and --version.

#include "check/check_env.h"

namespace quimbelo {

// Each gives the error number of the write to standard output, kOk when it took everything.
ErrorNumber print_help(CheckEnv& env);
ErrorNumber print_version(CheckEnv& env);

}  // namespace quimbelo
