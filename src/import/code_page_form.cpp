/*
 * Finds the code page 437 form of one character by trying sources in order, from exact to
 * approximate: plain ASCII, the glyph table, the table of other forms, the base letter, and last a
 * question mark. Both tables are sorted by code point and searched by halves. The caller gets the
 * bytes together with a fate, which tells a faithful byte from a substitute.
 */
#include "import/code_page_form.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "import/letter_bases.h"
#include "platform/cp437_glyphs.h"

namespace quimbelo {

namespace {

struct GlyphByte {
  char32_t code;
  uint8_t byte;
};

// The bytes of code page 437 that show a character, by the character: every byte but the
// controls 0x00 to 0x1F and 0x7F, whose glyphs a display does not show.
struct GlyphBytes {
  // 0x20 to 0xFF is 224 bytes, less 0x7F is 223, which is 256 - 33. The loop below must fill
  // exactly this many, as n is not checked against the size.
  std::array<GlyphByte, 256 - 33> entries;
  GlyphBytes() : entries{} {
    int n = 0;
    for (int b = 0x20; b <= 0xFF; ++b) {
      if (b == 0x7F) continue;
      entries[static_cast<std::size_t>(n++)] = {cp437_glyph(static_cast<uint8_t>(b)),
                                                static_cast<uint8_t>(b)};
    }
    // The bytes are visited in code page order, which is not code point order, so the binary
    // search in glyph_byte needs this sort.
    std::sort(entries.begin(), entries.end(),
              [](const GlyphByte& a, const GlyphByte& b) { return a.code < b.code; });
  }
};

int glyph_byte(char32_t c) {
  // Built and sorted once, on the first call, and only read afterwards.
  static const GlyphBytes table;
  auto found = std::lower_bound(table.entries.begin(), table.entries.end(), c,
                                [](const GlyphByte& g, char32_t code) { return g.code < code; });
  // The result is an int so that -1 can mean no such glyph beside all byte values.
  return found != table.entries.end() && found->code == c ? found->byte : -1;
}

struct Other {
  char32_t code;
  const char* form;  // "" leaves the character out
};

// What a reader expects for characters that code page 437 lacks, by code point.
constexpr Other kOtherForms[] = {
    {0x00A6, "|"},    {0x00A8, "\""},   {0x00A9, "(C)"},  {0x00AD, ""},  // soft hyphen
    {0x00AE, "(R)"},  {0x00AF, "-"},    {0x00B3, "3"},    {0x00B4, "'"},    {0x00B8, ","},
    {0x00B9, "1"},    {0x00BE, "3/4"},  {0x00D0, "D"},    {0x00D7, "x"},    {0x00D8, "O"},
    {0x00DE, "Th"},   {0x00F0, "d"},    {0x00F8, "o"},    {0x00FE, "th"},   {0x0110, "D"},
    {0x0111, "d"},    {0x0126, "H"},    {0x0127, "h"},    {0x0131, "i"},    {0x0132, "IJ"},
    {0x0133, "ij"},   {0x0141, "L"},    {0x0142, "l"},    {0x0152, "OE"},   {0x0153, "oe"},
    {0x017F, "s"},    {0x02B9, "'"},    {0x02BB, "'"},    {0x02BC, "'"},    {0x02C6, "^"},
    {0x02DC, "~"},    {0x03B2, "\xE1"},  // beta as sharp s
    {0x03BC, "\xE6"}, {0x1E9E, "SS"},   {0x2000, " "},    {0x2001, " "},    {0x2002, " "},
    {0x2003, " "},    {0x2004, " "},    {0x2005, " "},    {0x2006, " "},    {0x2007, " "},
    {0x2008, " "},    {0x2009, " "},    {0x200A, " "},    {0x200B, ""},     {0x200C, ""},
    {0x200D, ""},     {0x200E, ""},     {0x200F, ""},     {0x2010, "-"},    {0x2011, "-"},
    {0x2012, "-"},    {0x2013, "-"},    {0x2014, "-"},    {0x2015, "-"},    {0x2018, "'"},
    {0x2019, "'"},    {0x201A, "'"},    {0x201B, "'"},    {0x201C, "\""},   {0x201D, "\""},
    {0x201E, "\""},   {0x201F, "\""},   {0x2022, "*"},    {0x2026, "..."},  {0x2028, " "},
    {0x2029, " "},    {0x202F, " "},    {0x2030, "o/oo"}, {0x2032, "'"},    {0x2033, "\""},
    {0x2039, "<"},    {0x203A, ">"},    {0x2043, "-"},    {0x2044, "/"},    {0x205F, " "},
    {0x2060, ""},     {0x20AC, "EUR"},  {0x2122, "(TM)"}, {0x2126, "\xEA"}, {0x2190, "<-"},
    {0x2192, "->"},   {0x2212, "-"},    {0x3000, " "},    {0xFB00, "ff"},   {0xFB01, "fi"},
    {0xFB02, "fl"},   {0xFB03, "ffi"},  {0xFB04, "ffl"},  {0xFB05, "st"},   {0xFB06, "st"},
    {0xFEFF, ""},
};

// Equal neighbours fail too, so a code listed twice stops the build just as a misplaced one does.
constexpr bool sorted_by_code() {
  for (std::size_t i = 1; i < sizeof kOtherForms / sizeof kOtherForms[0]; ++i) {
    if (kOtherForms[i - 1].code >= kOtherForms[i].code) return false;
  }
  return true;
}
static_assert(sorted_by_code(), "other_form searches the table by halves");

// nullptr means the table lacks the character, while an empty form means it is listed and left
// out; callers must test the pointer, not the text.
const char* other_form(char32_t c) {
  const Other* end = kOtherForms + sizeof kOtherForms / sizeof kOtherForms[0];
  const Other* found = std::lower_bound(
      kOtherForms, end, c, [](const Other& o, char32_t code) { return o.code < code; });
  return found != end && found->code == c ? found->form : nullptr;
}

CodePageForm one_byte(CharacterFate fate, uint8_t b) {
  CodePageForm form{fate, 1, {}};
  form.bytes[0] = b;
  return form;
}

bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

bool is_combining_mark(char32_t c) {
  return c >= 0x0300 && c <= 0x036F;
}

CodePageForm code_page_form(char32_t c) {
  // Tab is below 0x20, so it has to be caught before is_control would drop it.
  if (c == '\t') return one_byte(CharacterFate::kept, ' ');
  if (c >= 0x20 && c < 0x7F) return one_byte(CharacterFate::kept, static_cast<uint8_t>(c));
  // Values from kInvalidByteBase up lie past the last Unicode code point, so no real character is
  // caught here. A bad byte 0xE9 arrives as 0x1100E9 and becomes a question mark.
  if (c >= kInvalidByteBase) return one_byte(CharacterFate::invalid, '?');
  if (is_control(c)) return CodePageForm{CharacterFate::control, 0, {}};
  int b = glyph_byte(c);
  if (b >= 0) return one_byte(CharacterFate::kept, static_cast<uint8_t>(b));
  if (const char* other = other_form(c)) {
    CodePageForm form{CharacterFate::transliterated, 0, {}};
    // The euro sign gives EUR and length 3; an empty form gives length 0. The copy has no bounds
    // check, so a form in the table must not exceed kFormMaximum bytes; the longest now has 4.
    form.length = static_cast<uint8_t>(std::strlen(other));
    std::memcpy(form.bytes, other, form.length);
    return form;
  }
  if (char base = letter_base(c)) {
    return one_byte(CharacterFate::transliterated, static_cast<uint8_t>(base));
  }
  // A mark that got no form above adds no byte, so the letter before it stands alone, but it still
  // counts as transliterated.
  if (is_combining_mark(c)) return CodePageForm{CharacterFate::transliterated, 0, {}};
  return one_byte(CharacterFate::unknown, '?');
}

}  // namespace quimbelo
