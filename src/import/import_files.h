#pragma once
// The files of an import: each input read whole, and the list written to its file, replacing
// it whole and on disk, or to standard output.

#include <string>

#include "platform/env.h"
#include "platform/error_numbers.h"

namespace quimbelo {

// The error number of the read and the errno behind it, 0 when the input was read.
struct FileFailure {
  ErrorNumber error;
  SystemError system_error;
};

// name null reads standard input.
FileFailure read_whole_input(Env& env, const char* name, std::string& bytes);

// name null writes standard output.
FileFailure write_list(Env& env, const char* name, const std::string& list);

}  // namespace quimbelo
