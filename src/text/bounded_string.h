#pragma once
// Byte strings of at most 255 bytes in code page 437. Every store keeps the leading bytes up to
// the destination's maximum and drops the rest; no byte is special, NUL included.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace quimbelo {

inline constexpr int kTextMaximum = 255;

// A read-only view of bytes that a string operation takes as its value.
struct TextView {
  const uint8_t* bytes = nullptr;
  int length = 0;

  constexpr TextView() = default;
  constexpr TextView(const uint8_t* b, int n) : bytes(b), length(n) {}
  // A string literal, without its terminating NUL.
  template <std::size_t N>
  TextView(const char (&literal)[N])  // NOLINT: literals convert on purpose
      : bytes(reinterpret_cast<const uint8_t*>(literal)), length(static_cast<int>(N - 1)) {}
};

template <int Maximum>
struct BoundedText {
  static_assert(Maximum >= 1 && Maximum <= kTextMaximum);
  static constexpr int maximum = Maximum;
  uint8_t length;
  uint8_t bytes[Maximum];

  TextView view() const { return TextView(bytes, length); }
  operator TextView() const { return view(); }  // NOLINT: every value is readable as a view
};

using BoundedString = BoundedText<kTextMaximum>;

// Keeps the first bytes of value, at most maximum of them.
void store_text(uint8_t* dest_bytes, uint8_t& dest_length, int maximum, TextView value);

template <int Maximum>
void assign_text(BoundedText<Maximum>& dest, TextView value) {
  store_text(dest.bytes, dest.length, Maximum, value);
}

// The parts joined left to right; bytes past the 255th are dropped.
BoundedString concat_text(std::initializer_list<TextView> parts);

// At most count bytes of s from the 1-based position start; out-of-range values are clamped.
BoundedString copy_sub(TextView s, int16_t start, int16_t count);
// The same bytes as copy_sub, as a view into s.
inline TextView view_sub(TextView s, int16_t start, int16_t count) {
  int first = start < 1 ? 1 : start;
  if (first > s.length || count <= 0) return TextView(s.bytes, 0);
  int available = s.length - first + 1;
  return TextView(s.bytes + first - 1, count < available ? count : available);
}

// The 1-based position of the leftmost needle in s, 0 when there is none or needle is empty.
int find_sub(TextView needle, TextView s);

[[nodiscard]] bool text_equals(TextView a, TextView b);

// The decimal text of value, padded with blanks in front to width and cut to maximum.
void store_integer_text(uint8_t* dest_bytes, uint8_t& dest_length, int maximum, int32_t value,
                        int16_t width);

template <int Maximum>
void integer_to_text(int32_t value, int16_t width, BoundedText<Maximum>& dest) {
  store_integer_text(dest.bytes, dest.length, Maximum, value, width);
}

}  // namespace quimbelo
