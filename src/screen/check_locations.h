#pragma once
// The locations of the checks on the screen file, shown in the error report after "0000:".

#include <cstdint>

namespace quimbelo {

// 0x0501 creates the file, 0x0510 + n checks record n, 0x05FF closes it.
inline constexpr uint16_t kCheckScreenCreate = 0x0501;
inline constexpr uint16_t kCheckScreenRecord = 0x0510;
inline constexpr uint16_t kCheckScreenClose = 0x05FF;

}  // namespace quimbelo
