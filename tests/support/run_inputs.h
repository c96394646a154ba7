#pragma once
// The input files most runs of these tests start from, and what they lead to.

#include <string>

#include "support/expected_output.h"

namespace quimbelo::testing {

inline const std::string kEntryList = "a$2b$3c$4d$5e$6f\r\n";
// Not in written-back form, so a write-back shows.
inline const std::string kSettings = "Anna\r\n2\r\n+01\r\nBILD.ANS\r\n\r\n";
inline const std::string kSettingsWritten = "Anna\r\n2\r\n1\r\nBILD.ANS\r\n\r\n";
inline const std::string kBanner = banner_lines("BILD.ANS");

// The screen file BILD.ANS of a run from these inputs that nothing disturbed.
std::string undisturbed_screen_file();

}  // namespace quimbelo::testing
