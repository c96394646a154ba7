#pragma once
// Conversion of the token that read_integer takes from a text file: an optional sign, then
// decimal digits or "$" and hexadecimal digits, every byte used.

#include <cstdint>

namespace quimbelo {

inline constexpr int kIntegerTokenMaximum = 32;

// True and the value when the whole token is a valid number; false otherwise.
[[nodiscard]] bool convert_integer_token(const uint8_t* token, int length, int32_t* value);

}  // namespace quimbelo
