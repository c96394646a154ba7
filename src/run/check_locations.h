#pragma once
// Every check has its own location, shown in the error report after "0000:". The high byte
// names the step of the run, the low byte the check within it.

#include <cstdint>

namespace quimbelo {

// The banner on the console.
inline constexpr uint16_t kCheckConsoleLine1 = 0x0101;
inline constexpr uint16_t kCheckConsoleLine2 = 0x0102;
inline constexpr uint16_t kCheckConsoleLine3 = 0x0103;
inline constexpr uint16_t kCheckConsoleLine4 = 0x0104;
inline constexpr uint16_t kCheckConsoleLine5 = 0x0105;
inline constexpr uint16_t kCheckConsoleLine6 = 0x0106;

// Counting the entries of QUIMBELO.TX.
inline constexpr uint16_t kCheckCountOpen = 0x0201;
inline constexpr uint16_t kCheckCountRead = 0x0203;
inline constexpr uint16_t kCheckCountClose = 0x0204;

// Reading and writing back QUIMBELO.CFG.
inline constexpr uint16_t kCheckSettingsOpen = 0x0301;
inline constexpr uint16_t kCheckSettingsReadTitleName = 0x0302;
inline constexpr uint16_t kCheckSettingsReadColorCode = 0x0303;
inline constexpr uint16_t kCheckSettingsReadReturnMarker = 0x0304;
inline constexpr uint16_t kCheckSettingsReadOutputName = 0x0305;
inline constexpr uint16_t kCheckSettingsReadOutputDir = 0x0306;
inline constexpr uint16_t kCheckSettingsCloseRead = 0x0307;
inline constexpr uint16_t kCheckSettingsCreate = 0x0308;
inline constexpr uint16_t kCheckSettingsWriteTitleName = 0x0309;
inline constexpr uint16_t kCheckSettingsWriteColorCode = 0x030A;
inline constexpr uint16_t kCheckSettingsWriteReturnMarker = 0x030B;
inline constexpr uint16_t kCheckSettingsWriteOutputName = 0x030C;
inline constexpr uint16_t kCheckSettingsWriteOutputDir = 0x030D;
inline constexpr uint16_t kCheckSettingsCloseWrite = 0x030E;

// Reading the chosen entry.
inline constexpr uint16_t kCheckEntryOpen = 0x0401;
inline constexpr uint16_t kCheckEntryRead = 0x0402;
inline constexpr uint16_t kCheckEntryClose = 0x0403;

// Writing the screen file: 0x0501 creates it, 0x0510 + n checks record n, 0x05FF closes it.
inline constexpr uint16_t kCheckScreenCreate = 0x0501;
inline constexpr uint16_t kCheckScreenRecord = 0x0510;
inline constexpr uint16_t kCheckScreenClose = 0x05FF;

}  // namespace quimbelo
