#pragma once
// Words broken into rows the way a reader likes them: the fewest rows of at most a width, and
// of those the most even break, so that no last word stands alone where the same rows can hold
// an even one.

#include <string>
#include <string_view>
#include <vector>

namespace quimbelo {

// The rows of words (separated by single blanks in text) of at most width bytes each, added to
// rows: the fewest, or more where extra asks for them (each row break in place of a blank
// makes the entry line a byte shorter), as long as there are words for them; false, adding
// nothing, when a word is longer than width.
bool balanced_rows(std::string_view text, int width, int extra, std::vector<std::string>& rows);

}  // namespace quimbelo
