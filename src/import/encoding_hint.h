#pragma once
// Which encoding an input that is no UTF-8 is in, told from the bytes that UTF-8 does not
// allow: each is decoded as every encoding offered, and the one that makes the most of them
// letters (then box pieces and typographic punctuation, and the fewest controls or holes) is
// named as the --from to use.

#include <cstdint>

namespace quimbelo {

struct InvalidBytes {
  long counts[256];  // how often each byte was no character of the input's encoding
  long total;
};

void count_invalid_byte(InvalidBytes& bytes, uint8_t byte);

// The iconv name of the best encoding, or null when none decodes the bytes.
const char* best_encoding(const InvalidBytes& bytes);

}  // namespace quimbelo
