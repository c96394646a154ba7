#include "text/integer_token.h"

namespace quimbelo {

namespace {

int hex_digit_value(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  return -1;
}

}  // namespace

bool convert_integer_token(const uint8_t* token, int length, int32_t* value) {
  int i = 0;
  bool negative = false;
  if (i < length && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  if (i < length && token[i] == '$') {
    ++i;
    if (i == length) return false;
    uint32_t bits = 0;
    for (; i < length; ++i) {
      int digit = hex_digit_value(token[i]);
      if (digit < 0 || (bits >> 28) != 0) return false;  // a 1 bit would leave the 32 bits
      bits = bits << 4 | static_cast<uint32_t>(digit);
    }
    // The 32 bits are two's complement; negation wraps, as the file's numbers always have.
    *value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  if (i == length) return false;
  // Accumulate the magnitude in 64 bits; 2147483648 is allowed only with a "-".
  uint64_t magnitude = 0;
  const uint64_t limit = negative ? 2147483648u : 2147483647u;
  for (; i < length; ++i) {
    if (token[i] < '0' || token[i] > '9') return false;
    magnitude = magnitude * 10 + (token[i] - '0');
    if (magnitude > limit) return false;
  }
  *value = static_cast<int32_t>(negative ? 0u - static_cast<uint32_t>(magnitude)
                                         : static_cast<uint32_t>(magnitude));
  return true;
}

}  // namespace quimbelo
