#pragma once
// Latin letters with marks that code page 437 lacks, as the letter without them, and a letter
// followed by a combining mark as the code page 437 letter the two make.

#include <cstdint>

namespace quimbelo {

// The ASCII letter of c without its marks (for U+0141 'L'), 0 when c is no such letter.
char letter_base(char32_t c);

// The code page 437 byte of base followed by the combining mark (for 'u' and U+0308 0x81), -1
// when code page 437 has no such letter.
int composed_byte(uint8_t base, char32_t mark);

}  // namespace quimbelo
