#pragma once
// The cause of a failed file operation in words, for the diagnostic on standard error.

#include "platform/error_numbers.h"

namespace quimbelo {

// The C library's text for system_error when there is one; otherwise the usual text for the
// error number, so a short write still reads "No space left on device".
[[nodiscard]] const char* failure_cause(ErrorNumber error, SystemError system_error);

}  // namespace quimbelo
