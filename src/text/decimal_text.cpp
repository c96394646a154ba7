#include "text/decimal_text.h"

namespace quimbelo {

int decimal_text(int32_t value, uint8_t (&out)[kDecimalTextMaximum]) {
  // Work on the magnitude as unsigned, so -2147483648 needs no special case.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  uint8_t reversed[kDecimalTextMaximum];
  int digits = 0;
  do {
    reversed[digits++] = static_cast<uint8_t>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int length = 0;
  if (value < 0) out[length++] = '-';
  while (digits > 0) out[length++] = reversed[--digits];
  return length;
}

}  // namespace quimbelo
