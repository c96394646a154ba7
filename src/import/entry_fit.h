#pragma once
// Fits the lines of one imported entry into the six texts of an entry line, as the program
// draws them: every text inside the inner box, the line within 255 bytes with its markers, and
// the screen file's two text records holding every text whole. The entry keeps its shape
// (entry_shape.h): art as drawn, verse line by line, a heading on a row of its own, prose in
// balanced rows.

#include <string>
#include <vector>

#include "import/entry_shape.h"

namespace quimbelo {

enum class FitFailure : uint8_t {
  none,
  rows,          // more rows than the frame has
  line_bytes,    // the line with its markers is over 255 bytes
  record_bytes,  // a record of the screen file cannot hold its texts
  long_word,     // a word longer than a row
  art_size,      // art taller or wider than the frame
};

struct DollarReplaced {
  int line;           // the input line it stood on
  int text;           // 1 to 6
  bool before_digit;  // it stood before a digit 2 to 6, where it reads as a marker
};

struct FittedEntry {
  FitFailure failure;
  int excess;  // rows, bytes or columns more than fit, for a failure
  int record;  // record_bytes: the screen file's record, 17 or 18
  EntryShape shape;
  bool heading;
  bool reflowed;     // the author's line breaks could not all be kept
  std::string line;  // the entry line, without its line end
  std::vector<DollarReplaced> dollars;
};

// What a "$" before the last text becomes: the run ends a text at any "$".
inline constexpr char kDollarStandIn = 'S';
// Rows are at most this wide where the entry fits so: a column of air on either side inside
// the inner box.
inline constexpr int kAiredRowWidth = 65;

// quote and attribution are the entry's lines, the attribution to stand in the last texts.
// Neither is empty both.
void fit_entry(const std::vector<EntryLine>& quote, const std::vector<EntryLine>& attribution,
               FittedEntry& fitted);

}  // namespace quimbelo
