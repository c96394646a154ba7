#pragma once
// The locations of the checks on the input files, shown in the error report after "0000:".

#include <cstdint>

namespace quimbelo {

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

}  // namespace quimbelo
