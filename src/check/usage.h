#pragma once
// --help and --version.

#include "check/check_env.h"

namespace quimbelo {

// Each gives the error number of the write to standard output, 0 when it took everything.
int print_help(CheckEnv& env);
int print_version(CheckEnv& env);

}  // namespace quimbelo
