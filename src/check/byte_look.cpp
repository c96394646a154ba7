#include "check/byte_look.h"

namespace quimbelo {

namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kLineFeed = 0x0A;

bool is_continuation(uint8_t b) {
  return b >= 0x80 && b <= 0xBF;
}

bool is_ascii_letter(uint8_t b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// A letter in Latin-1 (0xC0 to 0xFF but the signs for times and division).
bool is_latin1_letter(uint8_t b) {
  return b >= 0xC0 && b != 0xD7 && b != 0xF7;
}

// A letter of code page 437 at 0xE0 and above: the Greek letters, ß (0xE1) and µ (0xE6) among
// them, which Latin-1 reads as à to î.
bool is_cp437_letter(uint8_t b) {
  return (b >= 0xE0 && b <= 0xEB) || b == 0xED || b == 0xEE;
}

// A byte that reads as a letter in Latin-1 and as a symbol or box piece in code page 437, so
// that among letters it can only be Latin-1. Code page 437 text also uses the degree sign
// (0xF8), the middle dot (0xFA), the superscript two (0xFD) and the no-break space (0xFF) as
// they are.
bool is_latin1_telltale(uint8_t b) {
  return is_latin1_letter(b) && !is_cp437_letter(b) && b != 0xF8 && b != 0xFA && b != 0xFD &&
         b != 0xFF;
}

// A Latin-1 word holds one or two such letters in a row ("sch\xF6n", "Gr\xFC\xDFe"); a run of
// box pieces is longer, or stands among other symbols.
constexpr int kLatin1RunMaximum = 2;

// Whether the Latin-1 letters in a row around offset i stand between two ASCII letters, and
// are few enough for a word.
bool stands_between_letters(TextView text, int i) {
  int start = i;
  while (start > 0 && is_latin1_letter(text.bytes[start - 1])) --start;
  int end = i + 1;
  while (end < text.length && is_latin1_letter(text.bytes[end])) ++end;
  return end - start <= kLatin1RunMaximum && start > 0 && end < text.length &&
         is_ascii_letter(text.bytes[start - 1]) && is_ascii_letter(text.bytes[end]);
}

bool ends_word(uint8_t b) {
  return b <= 0x20 || b == '$';
}

void find_word(TextView text, int position, ForeignBytes& found) {
  int start = position;
  while (start > 0 && !ends_word(text.bytes[start - 1])) --start;
  int end = position;
  while (end < text.length && !ends_word(text.bytes[end])) ++end;
  found.word_start = start;
  found.word_length = end - start;
}

bool is_plain_byte(uint8_t b) {
  return (b >= 0x20 && b < 0x7F) || b == kEscape;
}

bool is_control(uint8_t b) {
  return b < 0x20 || b == 0x7F;
}

}  // namespace

bool is_plain(TextView text) {
  // Printable ASCII is 0x20 to 0x7E; less 0x20, every other byte comes out above 0x5E. The
  // highest of those first, in a loop that the compiler turns into vector code: only a text
  // that holds another byte needs the byte by byte look for ESC.
  uint8_t highest = 0;
  for (int i = 0; i < text.length; ++i) {
    uint8_t above_blank = static_cast<uint8_t>(text.bytes[i] - 0x20);
    highest = above_blank > highest ? above_blank : highest;
  }
  if (highest <= 0x7E - 0x20) return true;
  for (int i = 0; i < text.length; ++i) {
    if (!is_plain_byte(text.bytes[i])) return false;
  }
  return true;
}

int utf8_sequence_length(TextView text, int i) {
  uint8_t lead = text.bytes[i];
  int length = lead >= 0xC2 && lead <= 0xDF   ? 2
               : lead >= 0xE0 && lead <= 0xEF ? 3
               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                              : 0;
  if (length == 0 || i + length > text.length) return 0;
  for (int k = 1; k < length; ++k) {
    if (!is_continuation(text.bytes[i + k])) return 0;
  }
  // Overlong forms and surrogates are no UTF-8 that an editor writes.
  uint8_t second = text.bytes[i + 1];
  if (lead == 0xE0 && second < 0xA0) return 0;
  if (lead == 0xED && second > 0x9F) return 0;
  if (lead == 0xF0 && second < 0x90) return 0;
  if (lead == 0xF4 && second > 0x8F) return 0;
  return length;
}

// Whether a UTF-8 sequence of length bytes at i touches an ASCII letter, as a letter or a
// quote of UTF-8 text does ("Gr\xC3\xBC\xC3\x9Fe", "\xC2\xBBZitat"). Box pieces of code page 437
// can form such a sequence too (\xC4\xBF is "─┐"), but a frame stands among other
// pieces and blanks, not against a word.
bool touches_letter(TextView text, int i, int length) {
  return (i > 0 && is_ascii_letter(text.bytes[i - 1])) ||
         (i + length < text.length && is_ascii_letter(text.bytes[i + length]));
}

bool find_foreign_bytes(TextView text, ForeignBytes& found) {
  for (int i = 0; i < text.length; ++i) {
    if (text.bytes[i] < 0x80) continue;
    int length = utf8_sequence_length(text, i);
    if (length > 0 && touches_letter(text, i, length)) {
      found.kind = ForeignKind::utf8;
      found.position = i;
      find_word(text, i, found);
      return true;
    }
  }
  for (int i = 0; i < text.length; ++i) {
    if (is_latin1_telltale(text.bytes[i]) && stands_between_letters(text, i)) {
      found.kind = ForeignKind::latin1;
      found.position = i;
      find_word(text, i, found);
      return true;
    }
  }
  return false;
}

int find_line_feed(TextView text) {
  for (int i = 0; i < text.length; ++i) {
    if (text.bytes[i] == kLineFeed) return i;
  }
  return -1;
}

int find_other_control(TextView text) {
  return find_control_from(text, 0, true);
}

int find_control_from(TextView text, int from, bool tab_too) {
  for (int i = from; i < text.length; ++i) {
    uint8_t b = text.bytes[i];
    if (is_control(b) && b != kEscape && b != kLineFeed && (tab_too || b != '\t')) return i;
  }
  return -1;
}

}  // namespace quimbelo
