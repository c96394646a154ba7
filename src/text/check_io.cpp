/*
 * Copies a nonzero error into stop; on kOk stop keeps what it held.
 */
#include "text/check_io.h"

#include "platform/error_numbers.h"

namespace quimbelo {

bool check_io(RunStop& stop, int error, uint16_t location) {
  if (error == kOk) return true;
  stop = RunStop{error, location};
  return false;
}

}  // namespace quimbelo
