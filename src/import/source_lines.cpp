#include "import/source_lines.h"

#include "import/code_page_form.h"
#include "import/letter_bases.h"

namespace quimbelo {

namespace {

constexpr char32_t kEmDash = 0x2014;
// "---" still opens an attribution; four dashes or more are a rule or a drawing.
constexpr std::size_t kAttributionDashesMaximum = 3;
// Letters of the alphabets: from Latin-1's first letter to the punctuation block.
constexpr char32_t kFirstLatinLetter = 0xC0;
constexpr char32_t kGeneralPunctuation = 0x2000;
constexpr char32_t kEscape = 0x1B;
constexpr char32_t kBackspace = 0x08;
constexpr char32_t kBell = 0x07;
constexpr char32_t kCsi = 0x9B;  // the 8-bit forms of ESC "[" and of the control strings
constexpr char32_t kString8First = 0x90;
constexpr char32_t kStringTerminator = 0x9C;
constexpr int kTabStop = 8;

bool is_blank(char32_t c) {
  return c == ' ' || c == '\t';
}

// A letter or a digit of any alphabet, roughly: what a name is written in.
bool is_word_character(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= kFirstLatinLetter && c < kGeneralPunctuation);
}

bool is_ascii_letter(uint8_t b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// DCS, SOS, OSC, PM and APC: strings up to BEL or ST.
bool starts_string(char32_t c) {
  return c == 'P' || c == 'X' || c == ']' || c == '^' || c == '_';
}
bool starts_string8(char32_t c) {
  return c == kString8First || c == 0x98 || c == 0x9D || c == 0x9E || c == 0x9F;
}

// The index after the control sequence or string that begins at i (an ESC or an 8-bit
// introducer).
std::size_t sequence_end(LineView line, std::size_t i) {
  const std::size_t n = line.size();
  char32_t c = line[i];
  bool csi = c == kCsi;
  bool string = starts_string8(c);
  std::size_t at = i + 1;
  if (c == kEscape) {
    if (at == n) return at;
    csi = line[at] == '[';
    string = starts_string(line[at]);
    ++at;
    if (!csi && !string) return at;  // ESC and one byte: a two-byte escape
  }
  if (csi) {
    while (at < n && line[at] >= 0x20 && line[at] <= 0x3F) ++at;  // parameters, intermediates
    return at < n && line[at] >= 0x40 && line[at] <= 0x7E ? at + 1 : at;
  }
  for (; at < n; ++at) {
    if (line[at] == kBell || line[at] == kStringTerminator) return at + 1;
    if (line[at] == kEscape && at + 1 < n && line[at + 1] == '\\') return at + 2;
  }
  return at;
}

bool starts_sequence(char32_t c) {
  return c == kEscape || c == kCsi || starts_string8(c);
}

void note_character(const CodePageForm& form, char32_t c, EntryNotes& notes) {
  switch (form.fate) {
    case CharacterFate::kept:
      break;
    case CharacterFate::transliterated:
      ++notes.transliterated;
      break;
    case CharacterFate::unknown: {
      Script script = script_of(c);
      if (script == Script::other) {
        add_named(notes.symbols, c);
      } else {
        add_named(notes.letters, c);
        ++notes.script_letters[static_cast<int>(script)];
      }
      break;
    }
    case CharacterFate::invalid:
      add_named(notes.invalid, c - kInvalidByteBase);
      break;
    case CharacterFate::control:
      add_named(notes.controls, c);
      break;
  }
}

}  // namespace

bool is_fortune_separator(LineView line) {
  return line.size() == 1 && line[0] == '%';
}

bool is_blank_line(LineView line) {
  for (char32_t c : line) {
    if (!is_blank(c)) return false;
  }
  return true;
}

bool is_attribution(LineView line) {
  std::size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  if (i == 0 || i == line.size()) return false;
  std::size_t dashes = 0;
  if (line[i] == kEmDash) {
    dashes = 1;
  } else {
    while (i + dashes < line.size() && line[i + dashes] == '-') ++dashes;
    if (dashes < 2 || dashes > kAttributionDashesMaximum) return false;
  }
  // A name or a blank follows the dashes. A longer run of dashes, a symbol after them
  // ("--+--", "--==>>"), or a rest of mostly symbols spread out by runs of blanks
  // ("--   `\ <     /\/  \_") belongs to a drawing.
  std::size_t after = i + dashes;
  if (after == line.size()) return true;
  if (!is_blank(line[after]) && !is_word_character(line[after])) return false;
  int words = 0;
  int symbols = 0;
  bool spread = false;
  bool seen = false;
  for (std::size_t k = after; k < line.size(); ++k) {
    if (is_blank(line[k])) {
      spread = spread || (seen && k + 1 < line.size() && is_blank(line[k + 1]));
      continue;
    }
    seen = true;
    (is_word_character(line[k]) ? words : symbols) += 1;
  }
  return !(spread && symbols > words);
}

void rotate13(std::u32string& text) {
  for (char32_t& c : text) {
    if (c >= 'a' && c <= 'z') c = 'a' + (c - 'a' + 13) % 26;
    if (c >= 'A' && c <= 'Z') c = 'A' + (c - 'A' + 13) % 26;
  }
}

void convert_line(LineView line, std::string& out, EntryNotes& notes) {
  out.clear();
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = line[i];
    if (starts_sequence(c)) {
      i = sequence_end(line, i) - 1;
      ++notes.sequences;
      continue;
    }
    if (c == kBackspace && !out.empty() && i + 1 < n && line[i + 1] > ' ' && line[i + 1] < 0x7F) {
      // "_" BS "x" underlines x, "x" BS "x" makes it bold: either way the letter is x.
      char next = static_cast<char>(line[++i]);
      if (next != '_') out.back() = next;
      ++notes.overstrike;
      continue;
    }
    if (c == '\t') {
      out.append(kTabStop - out.size() % kTabStop, ' ');
      continue;
    }
    if (c >= ' ' && c < 0x7F) {  // printable ASCII, most of any text, is its own byte
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (is_combining_mark(c) && !out.empty() && out.back() != ' ') {
      int composed = composed_byte(static_cast<uint8_t>(out.back()), c);
      if (composed >= 0) {
        out.back() = static_cast<char>(composed);
        continue;
      }
      if (is_ascii_letter(static_cast<uint8_t>(out.back()))) {
        ++notes.transliterated;  // the letter stays without its mark
        continue;
      }
    }
    CodePageForm form = code_page_form(c);
    note_character(form, c, notes);
    out.append(reinterpret_cast<const char*>(form.bytes), form.length);
  }
  out.erase(out.find_last_not_of(' ') + 1);
}

}  // namespace quimbelo
