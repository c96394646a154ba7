/*
 * Accepts a block's first bytes as a strfile header only when version, lengths and flags are
 * plausible together.
 */
#include "import/strfile_index.h"

namespace quimbelo {

namespace {

constexpr uint32_t kRandom = 0x1;
constexpr uint32_t kOrdered = 0x2;
constexpr uint32_t kRotated = 0x4;

uint32_t number_at(const uint8_t* bytes, std::size_t at) {
  // Widened before the shift, since a top byte from 0x80 would overflow a promoted int.
  return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
         static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

}  // namespace

StrfileHeader read_strfile_header(const uint8_t* bytes, std::size_t count) {
  // number_at checks no bounds, so short input must end here.
  if (count < kStrfileHeaderLength) return {false, false};
  uint32_t version = number_at(bytes, 0);
  uint32_t longest = number_at(bytes, 8);
  uint32_t shortest = number_at(bytes, 12);
  uint32_t flags = number_at(bytes, 16);
  bool valid = (version == 1 || version == 2) && shortest <= longest &&
               (flags & ~(kRandom | kOrdered | kRotated)) == 0;
  // An invalid header never reports rotated.
  return {valid, valid && (flags & kRotated) != 0};
}

}  // namespace quimbelo
