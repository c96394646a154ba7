#pragma once
// The decimal text of a signed 32-bit value: a "-" for a negative value, then the digits of
// its magnitude without leading zeros, never a "+".

#include <cstdint>

namespace quimbelo {

inline constexpr int kDecimalTextMaximum = 11;  // "-2147483648"

// Writes the text into out and gives its length.
int decimal_text(int32_t value, uint8_t (&out)[kDecimalTextMaximum]);

}  // namespace quimbelo
