#pragma once
// Messages about the audit itself on standard error, in the form of the C library's error():
// "quimbelo-check: QUIMBELO.TX: No such file or directory".

#include "check/audit_env.h"
#include "text/check_io.h"

namespace quimbelo {

void print_diagnostic(AuditEnv& env, const char* format, ...) __attribute__((format(printf, 2, 3)));

// what failed (a file, standard output): the cause of the failure kept in stop.
void print_failure(AuditEnv& env, const char* file, const RunStop& stop);

}  // namespace quimbelo
