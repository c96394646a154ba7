#pragma once
// The index that strfile writes beside a fortune file ("cookies.dat"): only its header is read,
// for whether the file's cookies are stored in rot13.

#include <cstddef>
#include <cstdint>

namespace quimbelo {

// The header: version, count, longest, shortest, flags (each a big-endian 32-bit number), then
// the delimiter and three bytes of padding.
inline constexpr std::size_t kStrfileHeaderLength = 24;

struct StrfileHeader {
  bool valid;    // the bytes read as such a header
  bool rotated;  // the cookies are stored in rot13
};

StrfileHeader read_strfile_header(const uint8_t* bytes, std::size_t count);

}  // namespace quimbelo
