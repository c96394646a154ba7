/*
 * Cuts decoded text into lines, tells what kind of line each is, and turns a line into code page
 * 437 bytes. A SourceLine holds only positions, so every function here needs the same unaltered
 * text that split_lines was given. Conversion replaces its output string but adds to the notes and
 * findings, which lets a caller gather them over several lines.
 */
#include "import/source_lines.h"

#include <cstdio>

#include "import/code_page_form.h"
#include "import/letter_bases.h"

namespace quimbelo {

namespace {

constexpr char32_t kEmDash = 0x2014;

bool is_blank(char32_t c) {
  return c == ' ' || c == '\t';
}

bool is_ascii_letter(uint8_t b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

std::string code_point_name(char32_t c) {
  char name[16];
  // Four digits are the least, not the most: U+0007 is padded, while U+1F600 takes five.
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// Every fate but kept is counted, but a transliterated character gives no finding of its own, only
// its count.
void note_character(const CodePageForm& form, char32_t c, int line, const char* encoding,
                    CharacterNotes& notes, std::vector<LineFinding>& findings) {
  switch (form.fate) {
    case CharacterFate::kept:
      break;
    case CharacterFate::transliterated:
      ++notes.transliterated;
      break;
    case CharacterFate::unknown:
      ++notes.unknown;
      findings.push_back(
          {line, code_point_name(c) + " has no form in code page 437 and is written as ?"});
      break;
    case CharacterFate::invalid: {
      ++notes.invalid;
      char text[96];
      // An invalid byte arrives as kInvalidByteBase plus its value, so the subtraction gives the
      // byte back. A long encoding name is cut to what the buffer holds.
      std::snprintf(text, sizeof text, "the byte 0x%02X is no %s text and is written as ?",
                    static_cast<unsigned>(c - kInvalidByteBase), encoding);
      findings.push_back({line, text});
      break;
    }
    case CharacterFate::control:
      ++notes.control;
      findings.push_back({line, "the control character " + code_point_name(c) + " is left out"});
      break;
  }
}

}  // namespace

void split_lines(const std::u32string& text, std::vector<SourceLine>& lines) {
  lines.clear();
  std::size_t start = 0;
  int number = 1;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = text[i];
    if (c != '\n' && c != '\r') continue;
    lines.push_back({number++, start, i - start});
    // Steps over the LF of a CR LF, which would otherwise count as an extra empty line and shift
    // the numbers after it.
    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.push_back({number, start, n - start});  // a last line without its end
}

bool is_fortune_separator(const std::u32string& text, const SourceLine& line) {
  return line.length == 1 && text[line.start] == '%';
}

bool is_blank_line(const std::u32string& text, const SourceLine& line) {
  for (std::size_t i = 0; i < line.length; ++i) {
    if (!is_blank(text[line.start + i])) return false;
  }
  return true;
}

bool is_attribution(const std::u32string& text, const SourceLine& line) {
  std::size_t i = 0;
  while (i < line.length && is_blank(text[line.start + i])) ++i;
  // Without a blank in front, a line starting with "--" is ordinary text; a line of blanks alone
  // has nobody to name.
  if (i == 0 || i == line.length) return false;
  char32_t c = text[line.start + i];
  if (c == kEmDash) return true;
  return c == '-' && i + 1 < line.length && text[line.start + i + 1] == '-';
}

void convert_line(const std::u32string& text, const SourceLine& line, const char* encoding,
                  std::string& out, CharacterNotes& notes, std::vector<LineFinding>& findings) {
  out.clear();
  int blanks = 0;  // a run of blanks not yet written
  bool run_has_tab = false;
  for (std::size_t i = 0; i < line.length; ++i) {
    char32_t c = text[line.start + i];
    if (is_blank(c)) {
      ++blanks;
      run_has_tab = run_has_tab || c == '\t';
      continue;
    }
    if (c > ' ' && c < 0x7F) {  // printable ASCII, most of any text, is its own byte
      // Blanks are written only once something follows them, so those at either end vanish. Two
      // spaces between words stay two, but a space and a tab become one.
      if (blanks > 0 && !out.empty()) out.append(run_has_tab ? 1 : blanks, ' ');
      blanks = 0;
      run_has_tab = false;
      out.push_back(static_cast<char>(c));
      continue;
    }
    // A mark after a blank or at the start of the line has no letter to join; without these tests
    // it would alter the letter before the blank.
    if (is_combining_mark(c) && blanks == 0 && !out.empty()) {
      int composed = composed_byte(static_cast<uint8_t>(out.back()), c);
      if (composed >= 0) {
        // The byte already written is replaced: "u" followed by U+0308 becomes 0x81. This is
        // counted nowhere, as nothing is lost.
        out.back() = static_cast<char>(composed);
        continue;
      }
      // A letter already composed is not ASCII, so a second mark on it goes on to code_page_form
      // instead.
      if (is_ascii_letter(static_cast<uint8_t>(out.back()))) {
        ++notes.transliterated;  // the letter stays without its mark
        continue;
      }
    }
    CodePageForm form = code_page_form(c);
    note_character(form, c, line.number, encoding, notes, findings);
    // The waiting blanks are kept here, so blanks on both sides of a left-out character join into
    // one run.
    if (form.length == 0) continue;
    if (blanks > 0 && !out.empty()) out.append(run_has_tab ? 1 : blanks, ' ');
    blanks = 0;
    run_has_tab = false;
    out.append(reinterpret_cast<const char*>(form.bytes), form.length);
  }
  // A form of blanks (a wide space) at either end goes as well.
  std::size_t first = out.find_first_not_of(' ');
  // Also covers an empty result, where there is nothing to trim.
  if (first == std::string::npos) {
    out.clear();
    return;
  }
  out.erase(out.find_last_not_of(' ') + 1);
  out.erase(0, first);
}

}  // namespace quimbelo
