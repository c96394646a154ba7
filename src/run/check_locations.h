#pragma once
// Every check has its own location, shown in the error report after "0000:". The high byte
// names the step of the run, the low byte the check within it: 01 the console here, 02 to 04
// the input files (input/check_locations.h), 05 the screen file (screen/check_locations.h).

#include <cstdint>

namespace quimbelo {

// The banner on the console.
inline constexpr uint16_t kCheckConsoleLine1 = 0x0101;
inline constexpr uint16_t kCheckConsoleLine2 = 0x0102;
inline constexpr uint16_t kCheckConsoleLine3 = 0x0103;
inline constexpr uint16_t kCheckConsoleLine4 = 0x0104;
inline constexpr uint16_t kCheckConsoleLine5 = 0x0105;
inline constexpr uint16_t kCheckConsoleLine6 = 0x0106;

}  // namespace quimbelo
