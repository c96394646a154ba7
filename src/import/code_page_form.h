#pragma once
// How one character of an imported text is written in code page 437: as its byte, in another
// form that a reader takes for it (a typographic quote as ', the euro sign as EUR), or as ?.

#include <cstdint>

namespace quimbelo {

// A byte of the input that its encoding does not allow stands in the decoded text as this
// value plus the byte.
inline constexpr char32_t kInvalidByteBase = 0x110000;

enum class CharacterFate : uint8_t {
  kept,            // code page 437 has it
  transliterated,  // written in another form, or left out as a mere mark or format character
  unknown,         // no form: written as ?
  invalid,         // a byte the input's encoding does not allow: written as ?
  control,         // a control character: left out
};

inline constexpr int kFormMaximum = 6;

struct CodePageForm {
  CharacterFate fate;
  uint8_t length;  // 0 for a character left out
  uint8_t bytes[kFormMaximum];
};

// The form of c in a text. A tab is a blank here; line ends never reach this.
CodePageForm code_page_form(char32_t c);

// True for a combining mark (U+0300 to U+036F), which adds to the letter before it.
bool is_combining_mark(char32_t c);

}  // namespace quimbelo
