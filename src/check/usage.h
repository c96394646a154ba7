#pragma once
// --help and --version.

#include "check/check_env.h"

namespace quimbelo {

void print_help(CheckEnv& env);
void print_version(CheckEnv& env);

}  // namespace quimbelo
