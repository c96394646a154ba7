#pragma once
// The lines of a decoded collection, and each line as code page 437 text for the list.

#include <cstddef>
#include <string>
#include <vector>

namespace quimbelo {

// A line of the decoded text, without its line end (LF, CR LF or CR).
struct SourceLine {
  int number;  // 1-based
  std::size_t start;
  std::size_t length;
};

void split_lines(const std::u32string& text, std::vector<SourceLine>& lines);

// A line that holds only "%": it separates the entries of a fortune file.
bool is_fortune_separator(const std::u32string& text, const SourceLine& line);
// A line of nothing but blanks and tabs, or none at all.
bool is_blank_line(const std::u32string& text, const SourceLine& line);
// A line of a fortune that begins with blanks or tabs and then "--" or an em dash: who said it.
bool is_attribution(const std::u32string& text, const SourceLine& line);

// What the characters of the lines of one entry came to.
struct CharacterNotes {
  int transliterated;
  int unknown;  // written as ?
  int invalid;  // bytes the encoding does not allow, written as ?
  int control;  // left out
};

struct LineFinding {
  int line;
  std::string message;
};

// The line as code page 437 bytes: each character in its form (code_page_form.h), a letter
// and the combining mark after it as one letter, blanks and tabs at either end left out and a
// run of them that holds a tab inside as one blank. encoding names the input's encoding in
// the findings about bytes it does not allow.
void convert_line(const std::u32string& text, const SourceLine& line, const char* encoding,
                  std::string& out, CharacterNotes& notes, std::vector<LineFinding>& findings);

}  // namespace quimbelo
