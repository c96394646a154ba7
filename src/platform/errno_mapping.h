#pragma once
// The one place where the operating system's errno values become the program's error numbers.

#include "platform/error_numbers.h"

namespace quimbelo {

enum class FileCall { open_existing, create, fetch, pass_on, close, other };

// name is the file the call was about; it decides between "file not found" (its directory
// exists) and "path not found" when an existing file is opened and ENOENT comes back.
ErrorNumber error_number_from_errno(SystemError err, FileCall call, const char* name);

}  // namespace quimbelo
