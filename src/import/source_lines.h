#pragma once
// The lines of a decoded collection, and each line as code page 437 text for the list.

#include <string>
#include <string_view>

#include "import/entry_notes.h"

namespace quimbelo {

using LineView = std::u32string_view;

// A line that holds only "%": it separates the entries of a fortune file.
bool is_fortune_separator(LineView line);
// A line of nothing but blanks and tabs, or none at all.
bool is_blank_line(LineView line);
// A line of a fortune that begins with blanks or tabs, then "--", "---" or an em dash, then
// the end, a blank, a letter or a digit, and is not mostly symbols spread out by runs of
// blanks: who said it.
bool is_attribution(LineView line);

// The letters of rot13 text as they were.
void rotate13(std::u32string& text);

// The line as code page 437 bytes: control sequences (CSI to its final byte, OSC and the other
// control strings to BEL or ST, ESC and the byte after it) taken out, a letter struck over with
// backspace as the plain letter, each character in its form (code_page_form.h), a letter and
// the combining mark after it as one letter, tabs as blanks to the next of every eighth column
// and blanks at the end left out. What happened goes to notes.
void convert_line(LineView line, std::string& out, EntryNotes& notes);

}  // namespace quimbelo
