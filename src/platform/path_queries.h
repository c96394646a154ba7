#pragma once
// Questions about files and directories that a look at the inputs asks without opening
// anything for writing. Error numbers as the file calls give them (platform/error_numbers.h).

#include <cstdint>

#include "platform/env.h"

namespace quimbelo {

// Makes path the current directory; gives 0 or the errno of the failure.
int change_directory(const char* path);

bool is_directory(const char* path);

// The error number that creating or replacing the file name would give now, 0 when it would
// succeed, and the errno behind it; found out without creating or changing anything.
int creation_error(const char* name, int* system_error);

// The size in bytes of an open file.
int file_size(Handle handle, int64_t* size);

}  // namespace quimbelo
