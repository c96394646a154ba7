// The conversion of a number token against a reference that counts significant digits; every
// value it gives must also come back from its own decimal text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "reference_integer.h"
#include "text/decimal_text.h"
#include "text/integer_token.h"

using quimbelo::convert_integer_token;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Tokens from a file are at most 32 bytes, but the conversion takes any length.
  if (size > 64) return 0;
  int32_t value = 0x5A5A5A5A;
  bool valid = convert_integer_token(data, static_cast<int>(size), &value);
  std::optional<int32_t> expected = quimbelo::fuzzing::reference_integer(data, size);
  if (valid != expected.has_value() || (valid && value != *expected)) {
    std::fprintf(stderr, "conversion gives %s %d, the reference %s %d\n",
                 valid ? "valid" : "invalid", value, expected ? "valid" : "invalid",
                 expected.value_or(0));
    std::abort();
  }
  if (!valid) return 0;
  uint8_t text[quimbelo::kDecimalTextMaximum];
  int length = quimbelo::decimal_text(value, text);
  int32_t again = 0;
  if (!convert_integer_token(text, length, &again) || again != value) std::abort();
  return 0;
}
