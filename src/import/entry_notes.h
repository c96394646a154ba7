#pragma once
// What happened to the characters of one entry, gathered while it is converted, and told in one
// finding line at most: the counts, and the first few distinct characters by name.

#include <cstdint>
#include <string>

namespace quimbelo {

// The scripts whose letters code page 437 has no form for, by the name a finding gives them.
enum class Script : uint8_t {
  latin,
  greek,
  cyrillic,
  armenian,
  hebrew,
  arabic,
  indic,
  thai,
  georgian,
  hangul,
  kana,
  han,
  other,
};
inline constexpr int kScriptCount = static_cast<int>(Script::other) + 1;

// The script of a letter that has no form, other for a character that is no letter: a symbol.
Script script_of(char32_t c);
const char* script_name(Script script);

inline constexpr int kNamedMaximum = 4;

// Characters (or bytes) of one kind: how many, and the first distinct ones.
struct NamedCharacters {
  long count;
  int distinct;
  char32_t named[kNamedMaximum];
};
void add_named(NamedCharacters& characters, char32_t c);

struct EntryNotes {
  NamedCharacters symbols;   // no form: written as ?
  NamedCharacters letters;   // letters without a form
  NamedCharacters invalid;   // bytes the encoding does not allow, as their byte value
  NamedCharacters controls;  // left out
  long script_letters[kScriptCount];
  long transliterated;
  long sequences;   // colour and other control sequences taken out
  long overstrike;  // letters struck over with backspace, as the plain letter
};

// The script with the most letters among counts by script.
Script main_script(const long (&script_letters)[kScriptCount]);

// "12 Cyrillic letters have no form in code page 437" and the like: why an entry with letters
// or bytes that cannot be shown is passed over.
std::string unshowable_reason(const EntryNotes& notes, const char* encoding);

// "2 symbols as ? (U+2603, U+2764); 1 control character left out (U+0007)", the changes of a
// written entry, empty for none.
std::string change_description(const EntryNotes& notes, const char* encoding);

}  // namespace quimbelo
