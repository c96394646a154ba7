#include "import/letter_bases.h"

namespace quimbelo {

namespace {

// For each code point of a range, the letter without its marks, or '.' where the character is
// no Latin letter with marks or code page 437 has it as it is. Made from the decomposed forms
// of the characters.
constexpr char kLatinExtended[] =                                        // U+00C0 to U+024F
    "AAAA....E.EEIIII..OOOO...UUU.Y.....a.................o.......y.."   // U+00C0
    "AaAaAaCcCcCcCcDd..EeEeEeEeEeGgGgGgGgHh..IiIiIiIiI...JjKk.LlLlLl."   // U+0100
    "...NnNnNn...OoOoOo..RrRrRrSsSsSsSsTtTt..UuUuUuUuUuUuWwYyYZzZzZz."   // U+0140
    "................................Oo.............Uu..............."   // U+0180
    ".............AaIiOoUuUuUuUuUu.AaAa....GgKkOoOo..j...Gg..NnAa...."   // U+01C0
    "AaAaEeEeIiIiOoOoRrRrUuUuSsTt..Hh......AaEeOoOoOoOoYy............"   // U+0200
    "................";                                                  // U+0240
constexpr char kLatinAdditional[] =                                      // U+1E00 to U+1EFF
    "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"   // U+1E00
    "MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"   // U+1E40
    "WwWwWwWwWwXxXxYyZzZzZzhtwy......AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"   // U+1E80
    "EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy......";  // U+1EC0

struct Composed {
  char base;
  char32_t mark;
  uint8_t byte;
};

// The letters of code page 437 that a letter and one combining mark make.
constexpr Composed kComposed[] = {
    {'A', 0x0308, 0x8E}, {'A', 0x030A, 0x8F}, {'C', 0x0327, 0x80}, {'E', 0x0301, 0x90},
    {'N', 0x0303, 0xA5}, {'O', 0x0308, 0x99}, {'U', 0x0308, 0x9A}, {'a', 0x0300, 0x85},
    {'a', 0x0301, 0xA0}, {'a', 0x0302, 0x83}, {'a', 0x0308, 0x84}, {'a', 0x030A, 0x86},
    {'c', 0x0327, 0x87}, {'e', 0x0300, 0x8A}, {'e', 0x0301, 0x82}, {'e', 0x0302, 0x88},
    {'e', 0x0308, 0x89}, {'i', 0x0300, 0x8D}, {'i', 0x0301, 0xA1}, {'i', 0x0302, 0x8C},
    {'i', 0x0308, 0x8B}, {'n', 0x0303, 0xA4}, {'o', 0x0300, 0x95}, {'o', 0x0301, 0xA2},
    {'o', 0x0302, 0x93}, {'o', 0x0308, 0x94}, {'u', 0x0300, 0x97}, {'u', 0x0301, 0xA3},
    {'u', 0x0302, 0x96}, {'u', 0x0308, 0x81}, {'y', 0x0308, 0x98},
};

char base_in(const char* table, char32_t first, char32_t count, char32_t c) {
  if (c < first || c >= first + count) return 0;
  char base = table[c - first];
  return base == '.' ? 0 : base;
}

}  // namespace

char letter_base(char32_t c) {
  char base = base_in(kLatinExtended, 0xC0, sizeof kLatinExtended - 1, c);
  return base != 0 ? base : base_in(kLatinAdditional, 0x1E00, sizeof kLatinAdditional - 1, c);
}

int composed_byte(uint8_t base, char32_t mark) {
  for (const Composed& c : kComposed) {
    if (static_cast<uint8_t>(c.base) == base && c.mark == mark) return c.byte;
  }
  return -1;
}

}  // namespace quimbelo
