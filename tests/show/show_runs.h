#pragma once
// Runs of the built quimbelo-show for the tests, and what they check in every output.

#include <string>
#include <vector>

#include "support/program_runner.h"

namespace quimbelo::testing {

// What the default mode writes before the rows.
inline const std::string kClearFirst = "\x1b[0m\x1b[H\x1b[2J";

enum class ShowInput { file, standard_input };

// Shows screen_file, written to BILD.ANS in a new directory, given as FILE or as standard input.
RunResult show(const std::string& screen_file, std::vector<std::string> arguments,
               ShowInput input = ShowInput::file);

// The screen file of entry (1-based) of the example list, as quimbelo writes it from the
// example settings.
std::string example_screen_file(int entry);

// Every byte is part of a UTF-8 glyph, CR, LF, or part of an SGR sequence: no other control,
// no C1 control in UTF-8 (0xC2 0x80 to 0xC2 0x9F), no byte that is not UTF-8 (a bare 0x9B),
// no sequence that changes more than the colours.
void expect_only_sgr(const std::string& output);

}  // namespace quimbelo::testing
