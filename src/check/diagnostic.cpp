/*
 * Words a kept failure from its error number and env's last system error, which is fetched only at
 * printing.
 */
#include "check/diagnostic.h"

#include "platform/failure_cause.h"
#include "platform/program_messages.h"

namespace quimbelo {

void print_failure(Env& env, const char* file, const RunStop& stop) {
  eprintf(env, kCheckProgram, file, "%s", failure_cause(stop.error, env.last_system_error()));
}

}  // namespace quimbelo
