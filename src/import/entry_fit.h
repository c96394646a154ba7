#pragma once
// Fits the lines of one imported entry into the six texts of an entry line, as the program
// draws them: every text inside the inner box, the line within 255 bytes with its markers, and
// the screen file's two text records holding every text whole.

#include <string>
#include <vector>

namespace quimbelo {

// A line of the entry in code page 437, and the input line it comes from.
struct EntryLine {
  int number;
  std::string text;
};

enum class FitFailure : uint8_t { none, rows, line_bytes, record_bytes };

struct DollarReplaced {
  int line;           // the input line it stood on
  int text;           // 1 to 6
  bool before_digit;  // it stood before a digit 2 to 6, where it reads as a marker
};

struct FittedEntry {
  FitFailure failure;
  int excess;        // rows or bytes more than fit, for a failure
  int record;        // record_bytes: the screen file's record, 17 or 18
  bool reflowed;     // the author's line breaks could not all be kept
  std::string line;  // the entry line, without its line end
  std::vector<DollarReplaced> dollars;
};

// What a "$" before the last text becomes: the run ends a text at any "$".
inline constexpr char kDollarStandIn = 'S';

// quote and attribution are the entry's lines, the attribution to stand in the last texts.
// Neither is empty both.
void fit_entry(const std::vector<EntryLine>& quote, const std::vector<EntryLine>& attribution,
               FittedEntry& fitted);

}  // namespace quimbelo
