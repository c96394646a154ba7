#include "import/decoded_text.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include "import/code_page_form.h"

namespace quimbelo {

namespace {

// UTF-32 in little-endian order whatever the machine, so the bytes are read one way.
constexpr const char* kCharacters = "UTF-32LE";

void take_characters(const std::vector<char>& out, std::size_t length, std::u32string& text) {
  for (std::size_t i = 0; i + 4 <= length; i += 4) {
    auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<uint8_t>(out[i + k])); };
    text.push_back(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
  }
}

}  // namespace

bool decode_text(const std::string& bytes, const char* encoding, std::u32string& text) {
  iconv_t cd = iconv_open(kCharacters, encoding);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  text.clear();
  text.reserve(bytes.size());
  // Every encoding here gives at most one character for each byte it reads.
  std::vector<char> out(4 * 4096 + 16);
  char* in = const_cast<char*>(bytes.data());  // iconv's declaration wants it so; it only reads
  std::size_t in_left = bytes.size();
  for (;;) {
    char* to = out.data();
    std::size_t out_left = out.size();
    std::size_t result = iconv(cd, &in, &in_left, &to, &out_left);
    int err = result == static_cast<std::size_t>(-1) ? errno : 0;
    take_characters(out, out.size() - out_left, text);
    if (err == E2BIG) continue;  // the buffer is full: take more
    if ((err == EILSEQ || err == EINVAL) && in_left > 0) {
      // A byte that starts no character here, or a sequence cut off by the end of the input.
      text.push_back(kInvalidByteBase + static_cast<uint8_t>(*in));
      ++in;
      --in_left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
      continue;
    }
    break;  // all of the input is read
  }
  // What a stateful encoding still holds.
  char* to = out.data();
  std::size_t out_left = out.size();
  iconv(cd, nullptr, nullptr, &to, &out_left);
  take_characters(out, out.size() - out_left, text);
  iconv_close(cd);
  return true;
}

}  // namespace quimbelo
