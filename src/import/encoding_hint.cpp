#include "import/encoding_hint.h"

#include <iconv.h>

#include "import/letter_bases.h"

namespace quimbelo {

namespace {

// The encodings offered, in the order that wins a tie: Western first, then those whose letters
// Western text also has at the same bytes.
constexpr const char* kEncodings[] = {"LATIN1",     "CP1252", "ISO-8859-15", "ISO-8859-3",
                                      "ISO-8859-2", "CP437",  "CP850"};

bool is_letter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
  return letter_base(c) != 0;  // not Greek: in code page 437 those are signs of mathematics
}

// Quotes, dashes, the ellipsis and the euro sign: what Windows code pages put at 0x80 to 0x9F.
bool is_typographic(char32_t c) {
  return (c >= 0x2010 && c <= 0x2026) || c == 0x20AC;
}

bool is_box_piece(char32_t c) {
  return c >= 0x2500 && c <= 0x259F;
}

// The character that the single byte is in cd's encoding, or -1 where it is none.
long character_of(iconv_t cd, uint8_t byte) {
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* from = in;
  char* to = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &from, &in_left, &to, &out_left) == static_cast<std::size_t>(-1) || out_left != 4) {
    return -1;
  }
  auto b = [&](int k) { return static_cast<long>(static_cast<uint8_t>(out[k])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// What the byte's readings as c say for an encoding: a letter where letters read well counts
// most; out of a word a letter is no likelier than the sign another encoding has there
// ("\xA1" is Latin-1's inverted exclamation mark before "Hola", no Latin-3 letter).
long score_of(long c, long count, long in_words) {
  if (c < 0 || (c >= 0x80 && c <= 0x9F)) return -4 * count;  // a hole, or a control
  char32_t character = static_cast<char32_t>(c);
  if (is_letter(character)) return 2 * in_words + (count - in_words);
  return is_box_piece(character) || is_typographic(character) ? count : count - in_words;
}

}  // namespace

void count_invalid_byte(InvalidBytes& bytes, uint8_t byte, bool in_word) {
  ++bytes.counts[byte];
  bytes.in_words[byte] += in_word;
  ++bytes.total;
}

const char* best_encoding(const InvalidBytes& bytes) {
  const char* best = nullptr;
  long best_score = 0;
  for (const char* encoding : kEncodings) {
    iconv_t cd = iconv_open("UTF-32LE", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) continue;
    long score = 0;
    for (int b = 0; b < 256; ++b) {
      if (bytes.counts[b] > 0) {
        score +=
            score_of(character_of(cd, static_cast<uint8_t>(b)), bytes.counts[b], bytes.in_words[b]);
      }
    }
    iconv_close(cd);
    if (best == nullptr || score > best_score) {
      best = encoding;
      best_score = score;
    }
  }
  return best_score > 0 ? best : nullptr;
}

}  // namespace quimbelo
