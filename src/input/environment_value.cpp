/*
 * Builds the upper-case name with its equals sign once, then compares it with the start of each
 * environment entry until one matches.
 */
#include "input/environment_value.h"

#include <cstring>

namespace quimbelo {

BoundedString environment_value(Env& env, TextView name) {
  constexpr int kNameMaximum = 31;
  uint8_t wanted[kNameMaximum + 1];
  int length = name.length < kNameMaximum ? name.length : kNameMaximum;
  for (int i = 0; i < length; ++i) {
    uint8_t b = name.bytes[i];
    wanted[i] = b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 'a' + 'A') : b;
  }
  // With the = included, RA is matched as RA= (length 3): RAM=x fails at index 2, and a match
  // leaves the value starting at index 3.
  wanted[length++] = '=';

  BoundedString value{};
  const char* const* entries = env.environment();
  for (int i = 0; entries != nullptr && entries[i] != nullptr; ++i) {
    const char* entry = entries[i];
    int matched = 0;
    while (matched < length && entry[matched] != '\0' &&
           static_cast<uint8_t>(entry[matched]) == wanted[matched]) {
      ++matched;
    }
    if (matched < length) continue;
    const char* rest = entry + length;
    // A value longer than kTextMaximum is cut there.
    std::size_t n = strnlen(rest, kTextMaximum);
    assign_text(value, TextView(reinterpret_cast<const uint8_t*>(rest), static_cast<int>(n)));
    break;
  }
  return value;
}

}  // namespace quimbelo
