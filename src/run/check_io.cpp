/*
 * Keeps a failed statement's error and location in state.stop; kOk leaves state.stop untouched.
 */
#include "run/check_io.h"

#include "text/error_numbers.h"

namespace quimbelo {

bool check_io(ProgramState& state, int error, uint16_t location) {
  if (error == kOk) return true;
  state.stop = RunStop{error, location};
  return false;
}

}  // namespace quimbelo
