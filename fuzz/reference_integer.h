#pragma once
// The value of a number token worked out another way than the program does: by the count of
// significant digits and an integer wide enough for every one of them, so the two can be
// compared.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quimbelo::fuzzing {

inline std::optional<int32_t> reference_integer(const uint8_t* token, std::size_t length) {
  std::size_t i = 0;
  bool negative = false;
  if (i < length && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  bool hex = i < length && token[i] == '$';
  if (hex) ++i;
  if (i == length) return std::nullopt;
  std::string digits;
  for (; i < length; ++i) {
    char c = static_cast<char>(token[i]);
    bool decimal = c >= '0' && c <= '9';
    bool letter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!decimal && !(hex && letter)) return std::nullopt;
    if (digits.empty() && c == '0') continue;  // leading zeros carry no value
    digits.push_back(c);
  }
  if (digits.size() > (hex ? 8u : 10u)) return std::nullopt;
  // At most 10 decimal or 8 hexadecimal digits: below 2^34.
  uint64_t magnitude = 0;
  for (char c : digits) {
    unsigned digit = c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
    magnitude = magnitude * (hex ? 16u : 10u) + digit;
  }
  if (hex) {
    uint32_t bits = static_cast<uint32_t>(magnitude);
    if (negative) bits = ~bits + 1u;
    return static_cast<int32_t>(bits);
  }
  int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace quimbelo::fuzzing
