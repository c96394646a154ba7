#pragma once
// Whether an entry is prose, verse or art, and whether it opens with a heading, by rules that
// look only at its lines:
// - art: it holds a box piece or block (code page 437's 0xB0 to 0xDF), or a third or more of
//   its bytes but blanks are neither letters nor digits, or two of its lines hold a run of
//   blanks inside them that does not follow the end of a phrase (. ! ? : ; , a closing quote
//   or bracket), where typists put two blanks or a tab;
// - a heading: a first line of at most a row, then an empty line, then more;
// - verse: two lines or more after any heading, two thirds of them no longer than
//   kVerseLineMaximum, and at least two thirds of them (but the last of each stanza) ending
//   where the author ended them: in a punctuation mark, or before a line that begins with a
//   capital letter; or three lines or more, none longer than kShortVerseLine;
// - prose: anything else.

#include <string>
#include <vector>

namespace quimbelo {

// A line of the entry in code page 437 as written, without blanks at its end, and the input
// line it comes from.
struct EntryLine {
  int number;
  std::string text;
};

enum class EntryShape : uint8_t { prose, verse, art };

inline constexpr int kVerseLineMaximum = 60;
inline constexpr int kShortVerseLine = 40;
inline constexpr int kShortVerseLines = 3;

struct ShapeOfEntry {
  EntryShape body;
  bool heading;  // the first line is a heading; the body is the lines after the empty one
};

ShapeOfEntry shape_of(const std::vector<EntryLine>& lines);

// The line's words, each once, separated by one blank: how prose and verse write a line.
std::string single_spaced(const std::string& text);

}  // namespace quimbelo
