#pragma once
// Messages about the audit itself on standard error, in the form of the C library's error():
// "quimbelo-check: QUIMBELO.TX: No such file or directory".

#include <cstddef>
#include <cstdint>

#include "platform/env.h"
#include "text/check_io.h"

namespace quimbelo {

// Writes bytes to standard output or standard error, all of them however few a write takes;
// gives the error number of the write that failed, kOk when everything went.
ErrorNumber print_bytes(Env& env, Handle stream, const uint8_t* bytes, std::size_t count);

void print_diagnostic(Env& env, const char* format, ...) __attribute__((format(printf, 2, 3)));

// what failed (a file, standard output): the cause of the failure kept in stop.
void print_failure(Env& env, const char* file, const RunStop& stop);

}  // namespace quimbelo
