#include "text/bounded_string.h"

#include <cstring>

#include "text/decimal_text.h"

namespace quimbelo {

void store_text(uint8_t* dest_bytes, uint8_t& dest_length, int maximum, TextView value) {
  int n = value.length < maximum ? value.length : maximum;
  // memmove: a value may be a view of its own destination.
  if (n > 0) std::memmove(dest_bytes, value.bytes, static_cast<std::size_t>(n));
  dest_length = static_cast<uint8_t>(n);
}

// The results are built without zeroing their 255 bytes first: only the bytes up to the length
// are ever read.
BoundedString concat_text(std::initializer_list<TextView> parts) {
  BoundedString result;
  int length = 0;
  for (TextView part : parts) {
    int room = kTextMaximum - length;
    int n = part.length < room ? part.length : room;
    if (n > 0) std::memcpy(result.bytes + length, part.bytes, static_cast<std::size_t>(n));
    length += n;
  }
  result.length = static_cast<uint8_t>(length);
  return result;
}

BoundedString copy_sub(TextView s, int16_t start, int16_t count) {
  BoundedString result;
  result.length = 0;
  assign_text(result, view_sub(s, start, count));
  return result;
}

int find_sub(TextView needle, TextView s) {
  if (needle.length == 0 || needle.length > s.length) return 0;
  // memchr finds the candidates, so the bytes between them cost no step of this loop.
  const uint8_t* last = s.bytes + (s.length - needle.length);
  for (const uint8_t* p = s.bytes; p <= last; ++p) {
    p = static_cast<const uint8_t*>(
        std::memchr(p, needle.bytes[0], static_cast<std::size_t>(last - p + 1)));
    if (p == nullptr) return 0;
    int n = 1;
    while (n < needle.length && p[n] == needle.bytes[n]) ++n;
    if (n == needle.length) return static_cast<int>(p - s.bytes) + 1;
  }
  return 0;
}

bool text_equals(TextView a, TextView b) {
  return a.length == b.length &&
         (a.length == 0 || std::memcmp(a.bytes, b.bytes, static_cast<std::size_t>(a.length)) == 0);
}

void store_integer_text(uint8_t* dest_bytes, uint8_t& dest_length, int maximum, int32_t value,
                        int16_t width) {
  uint8_t digits[kDecimalTextMaximum];
  int n = decimal_text(value, digits);
  if (n > maximum) n = maximum;  // keeps the sign and the leading digits
  int w = width < maximum ? width : maximum;
  int length = w > n ? w : n;
  int blanks = length - n;
  std::memset(dest_bytes, ' ', static_cast<std::size_t>(blanks));
  std::memcpy(dest_bytes + blanks, digits, static_cast<std::size_t>(n));
  dest_length = static_cast<uint8_t>(length);
}

}  // namespace quimbelo
