#pragma once
// --help and --version.

#include "check/audit_env.h"

namespace quimbelo {

// Each gives the error number of the write to standard output, kOk when it took everything.
ErrorNumber print_help(AuditEnv& env);
ErrorNumber print_version(AuditEnv& env);

}  // namespace quimbelo
