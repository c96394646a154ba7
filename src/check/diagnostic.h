#pragma once
// The check's own failures on standard error, through the programs' one message writer
// (platform/program_messages.h): "quimbelo-check: QUIMBELO.TX: No such file or directory".

#include "platform/env.h"
#include "text/check_io.h"

namespace quimbelo {

inline constexpr char kCheckProgram[] = "quimbelo-check";

// what failed (a file, standard output): the cause of the failure kept in stop.
void print_failure(Env& env, const char* file, const RunStop& stop);

}  // namespace quimbelo
