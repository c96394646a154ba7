#pragma once
// A durable replacement's last resort, where no new file can be the same file: the old file
// rewritten through its open descriptor. The whole new content goes to its start in one
// write, then the rest is cut off and the file flushed, so at no moment does it lack its
// values. A write cut short (a full disk, a file-size limit) puts back the old bytes it
// changed, which lie within the old file and need no new room, before the failure is given:
// the file then reads as the old values.

#include <cstddef>
#include <cstdint>

#include "platform/error_numbers.h"

namespace quimbelo {

struct InPlaceOutcome {
  ErrorNumber error;         // kOk or the error number of the step that failed
  SystemError system_error;  // its errno, none for a write cut short
};

// old holds the file's first old_length bytes, at least as many as the new content has, or
// all of them when the file is shorter. Closes fd.
InPlaceOutcome rewrite_in_place(int fd, const uint8_t* bytes, std::size_t length,
                                const uint8_t* old, std::size_t old_length);

}  // namespace quimbelo
