#include "import/entry_shape.h"

#include "screen/entry_layout.h"

namespace quimbelo {

namespace {

constexpr int kArtSymbolShare = 3;  // a third of the bytes but blanks
constexpr int kArtSymbolMinimum = 6;
constexpr int kArtBlankRunLines = 2;

bool is_box_piece(uint8_t b) {
  return b >= 0xB0 && b <= 0xDF;
}

// Letters and digits in code page 437: ASCII, the accented letters and the Greek ones.
bool is_word_byte(uint8_t b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
         (b >= 0x80 && b <= 0xA5) || (b >= 0xE0 && b <= 0xEB);
}

bool ends_sentence(char c) {
  return c == '.' || c == '!' || c == '?' || c == ':' || c == ';';
}

bool is_punctuation(char c) {
  return ends_sentence(c) || c == ',' || c == '-' || c == '"' || c == '\'' || c == ')';
}

bool is_capital(uint8_t b) {
  return (b >= 'A' && b <= 'Z') || b == 0x80 || b == 0x8E || b == 0x8F || b == 0x90 || b == 0x99 ||
         b == 0x9A || b == 0xA5;
}

// Where two blanks after it are the typist's habit, not part of a drawing: after the end of a
// sentence or a clause, a closing quote or bracket.
bool ends_phrase(char c) {
  return ends_sentence(c) || c == ',' || c == ')' || c == ']' || c == '"' || c == '\'';
}

// A run of two or more blanks between two non-blanks that carries meaning: one that does not
// follow the end of a phrase (after one, even a tab is a typist's column).
bool has_drawn_blanks(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  for (std::size_t i = text.find("  ", first); i != std::string::npos; i = text.find("  ", i + 1)) {
    if (text[i - 1] == ' ') continue;  // inside a run already looked at
    std::size_t end = text.find_first_not_of(' ', i);
    if (end == std::string::npos) return false;
    if (!ends_phrase(text[i - 1])) return true;
  }
  return false;
}

bool is_art(const std::vector<EntryLine>& lines) {
  int symbols = 0;
  int others = 0;
  int drawn_lines = 0;
  for (const EntryLine& line : lines) {
    for (char c : line.text) {
      uint8_t b = static_cast<uint8_t>(c);
      if (is_box_piece(b)) return true;
      if (b == ' ') continue;
      (is_word_byte(b) ? others : symbols) += 1;
    }
    drawn_lines += has_drawn_blanks(line.text);
  }
  if (symbols >= kArtSymbolMinimum && symbols * kArtSymbolShare >= symbols + others) return true;
  return drawn_lines >= kArtBlankRunLines;
}

bool is_verse(const std::vector<EntryLine>& lines, std::size_t first) {
  int text_lines = 0;
  int short_lines = 0;
  std::size_t longest = 0;
  int breaks = 0;
  int author_ends = 0;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string text = single_spaced(lines[i].text);
    if (text.empty()) continue;
    short_lines += static_cast<int>(text.size()) <= kVerseLineMaximum;
    if (text.size() > longest) longest = text.size();
    ++text_lines;
    if (i + 1 == lines.size() || lines[i + 1].text.empty()) continue;
    ++breaks;
    const std::string next = single_spaced(lines[i + 1].text);
    author_ends += is_punctuation(text.back()) || is_capital(static_cast<uint8_t>(next[0]));
  }
  if (text_lines >= kShortVerseLines && longest <= static_cast<std::size_t>(kShortVerseLine)) {
    return true;  // lines this short are where the author ended them, rhyme or not
  }
  return text_lines >= 2 && short_lines * 3 >= text_lines * 2 && author_ends * 3 >= breaks * 2;
}

}  // namespace

std::string single_spaced(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (!out.empty()) out += ' ';
    out.append(text, start, end - start);
    at = end;
  }
  return out;
}

ShapeOfEntry shape_of(const std::vector<EntryLine>& lines) {
  if (is_art(lines)) return {EntryShape::art, false};
  bool heading = lines.size() >= 3 && !lines[0].text.empty() && lines[1].text.empty() &&
                 !lines[2].text.empty() &&
                 static_cast<int>(single_spaced(lines[0].text).size()) <= kInnerBoxWidth;
  return {is_verse(lines, heading ? 2 : 0) ? EntryShape::verse : EntryShape::prose, heading};
}

}  // namespace quimbelo
