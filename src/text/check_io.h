#pragma once
// The check that follows every file statement. A failed statement ends the run: the check
// keeps its error number and location for the report and tells the caller to stop.

#include <cstdint>

#include "platform/error_numbers.h"

namespace quimbelo {

// Why the run ends early: an error number (or kStopBreak, kStopTerminated) and the location
// of the check that found it. Zero while the run goes on.
struct RunStop {
  ErrorNumber error;
  uint16_t location;
};

// A nonzero error is kept in stop with the location of this check; the result is then false.
[[nodiscard]] inline bool check_io(RunStop& stop, ErrorNumber error, uint16_t location) {
  if (error == kOk) return true;
  stop = RunStop{error, location};
  return false;
}

}  // namespace quimbelo
