#pragma once
// Which encoding an input that is no UTF-8 is in, told from the bytes that UTF-8 does not
// allow: each is decoded as every encoding offered, and the one that makes the most of them
// letters where letters read well (inside a word, not before the capital that opens one, as
// "\xBF" in "\xBFQu\xE9?" is), then the fewest controls or holes, is named as the --from to
// use.

#include <cstdint>

namespace quimbelo {

struct InvalidBytes {
  long counts[256];    // how often each byte was no character of the input's encoding
  long in_words[256];  // how often it stood where a letter reads well
  long total;
};

void count_invalid_byte(InvalidBytes& bytes, uint8_t byte, bool in_word);

// The iconv name of the best encoding, or null when none decodes the bytes.
const char* best_encoding(const InvalidBytes& bytes);

}  // namespace quimbelo
