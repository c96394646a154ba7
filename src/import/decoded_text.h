#pragma once
// An input's bytes as characters: glibc's iconv decodes them from the encoding the user names.

#include <string>

namespace quimbelo {

// Decodes bytes from encoding (an iconv name: UTF-8, LATIN1, CP1252, CP437) into text. A byte
// the encoding does not allow becomes kInvalidByteBase plus the byte, and decoding goes on
// after it. Gives false when iconv does not know the encoding.
[[nodiscard]] bool decode_text(const std::string& bytes, const char* encoding,
                               std::u32string& text);

}  // namespace quimbelo
