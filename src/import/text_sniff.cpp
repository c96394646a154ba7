#include "import/text_sniff.h"

#include "import/code_page_form.h"
#include "import/strfile_index.h"

namespace quimbelo {

namespace {

// Controls that text holds: tab, line ends, form feed, and the backspace and ESC of overstrike
// and colour sequences, which the import takes out.
bool is_text_control(char32_t c) {
  return c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\b' || c == 0x1B;
}

}  // namespace

NotText not_text_reason(const uint8_t* bytes, std::size_t count, const std::u32string& characters) {
  bool nul = false;
  std::size_t no_character = 0;
  for (char32_t c : characters) {
    nul = nul || c == 0;
    bool control = (c < 0x20 && !is_text_control(c)) || c == 0x7F;
    no_character += control || c >= kInvalidByteBase;
  }
  if (nul && read_strfile_header(bytes, count).valid) return NotText::strfile_index;
  if (nul) return NotText::nul_bytes;
  if (no_character * 2 > characters.size()) return NotText::no_characters;
  return NotText::text;
}

const char* not_text_description(NotText reason) {
  switch (reason) {
    case NotText::strfile_index:
      return "a strfile index, not text";
    case NotText::nul_bytes:
      return "not text: it holds NUL bytes";
    case NotText::no_characters:
      return "not text: most of its bytes are no characters";
    case NotText::text:
      break;
  }
  return "";
}

}  // namespace quimbelo
