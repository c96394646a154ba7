#pragma once
// Whether an input is text at all, told from its first block: a strfile index, a file with NUL
// bytes or one made mostly of bytes that are no characters is passed over whole.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quimbelo {

enum class NotText : uint8_t {
  text,
  strfile_index,  // a fortune file's index, beside the file
  nul_bytes,
  no_characters,  // mostly control bytes, or bytes that the encoding does not allow
};

// bytes and count are the input's first block, characters what they decode to.
NotText not_text_reason(const uint8_t* bytes, std::size_t count, const std::u32string& characters);

// "a strfile index, not text" and the like, for a finding.
const char* not_text_description(NotText reason);

}  // namespace quimbelo
