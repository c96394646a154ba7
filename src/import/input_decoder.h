#pragma once
// An input's bytes as characters, block by block: glibc's iconv decodes them from the encoding
// the user names, and a character cut off at the end of one block waits for the next, so no
// more than a block of the input is ever held.

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace quimbelo {

class InputDecoder {
 public:
  InputDecoder() = default;
  InputDecoder(const InputDecoder&) = delete;
  InputDecoder& operator=(const InputDecoder&) = delete;
  ~InputDecoder();

  // From encoding (an iconv name: UTF-8, LATIN1, CP1252, CP437); false when iconv does not
  // know it.
  [[nodiscard]] bool open(const char* encoding);

  // The most bytes one call takes.
  static constexpr std::size_t kBlockMaximum = 65536;

  // Appends the characters of count bytes (at most kBlockMaximum) to text. A byte the encoding does
  // not allow becomes kInvalidByteBase plus the byte, and decoding goes on after it. With last, the
  // bytes of a character cut off at the end count as such bytes.
  void decode(const uint8_t* bytes, std::size_t count, bool last, std::u32string& text);

 private:
  static constexpr std::size_t kCarryMaximum = 16;
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
  std::size_t carry_length_ = 0;  // bytes at the start of bytes_ left from the last block
  char bytes_[kCarryMaximum + kBlockMaximum] = {};
};

}  // namespace quimbelo
