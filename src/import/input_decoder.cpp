#include "import/input_decoder.h"

#include <cerrno>
#include <cstring>

#include "import/code_page_form.h"

namespace quimbelo {

namespace {

// UTF-32 in little-endian order whatever the machine, so the bytes are read one way.
constexpr const char* kCharacters = "UTF-32LE";

void take_characters(const char* out, std::size_t length, std::u32string& text) {
  for (std::size_t i = 0; i + 4 <= length; i += 4) {
    auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<uint8_t>(out[i + k])); };
    text.push_back(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
  }
}

}  // namespace

InputDecoder::~InputDecoder() {
  if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
}

bool InputDecoder::open(const char* encoding) {
  cd_ = iconv_open(kCharacters, encoding);
  carry_length_ = 0;
  return cd_ != reinterpret_cast<iconv_t>(-1);
}

void InputDecoder::decode(const uint8_t* bytes, std::size_t count, bool last,
                          std::u32string& text) {
  if (count > kBlockMaximum) count = kBlockMaximum;
  // The carried bytes stay in front: they are the start of a character that these bytes end.
  std::memcpy(bytes_ + carry_length_, bytes, count);
  char* in = bytes_;
  std::size_t in_left = carry_length_ + count;
  carry_length_ = 0;
  // Every encoding here gives at most one character for each byte it reads.
  char out[4 * 4096 + 16];
  for (;;) {
    char* to = out;
    std::size_t out_left = sizeof out;
    std::size_t result = iconv(cd_, &in, &in_left, &to, &out_left);
    int err = result == static_cast<std::size_t>(-1) ? errno : 0;
    take_characters(out, sizeof out - out_left, text);
    if (err == E2BIG) continue;  // the buffer is full: take more
    if (err == EINVAL && !last && in_left < kCarryMaximum) {
      std::memmove(bytes_, in, in_left);  // a character cut off: its end is in the next block
      carry_length_ = in_left;
      return;
    }
    if ((err == EILSEQ || err == EINVAL) && in_left > 0) {
      // A byte that starts no character here, or a sequence cut off by the end of the input.
      text.push_back(kInvalidByteBase + static_cast<uint8_t>(*in));
      ++in;
      --in_left;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
      continue;
    }
    break;  // all of the bytes are read
  }
  if (!last) return;
  // What a stateful encoding still holds.
  char* to = out;
  std::size_t out_left = sizeof out;
  iconv(cd_, nullptr, nullptr, &to, &out_left);
  take_characters(out, sizeof out - out_left, text);
}

}  // namespace quimbelo
