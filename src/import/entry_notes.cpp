/*
 * Tallies characters by kind and turns the tallies into the text of a finding. add_named fills a
 * NamedCharacters, which must start zeroed, and names_of later reads the names it kept. script_of
 * sorts a character by table lookup; unshowable_reason picks a script's name from the counts in
 * script_letters. Both describing functions only read the notes, join their parts with "; " and
 * return an empty string when no count they look at is above zero.
 */
#include "import/entry_notes.h"

#include <cstdio>

#include "import/code_page_form.h"
#include "import/import_report.h"

namespace quimbelo {

namespace {

struct ScriptRange {
  char32_t first;
  char32_t last;
  Script script;
};

// The ranges do not overlap, so their order does not affect the result. The first one also takes
// in ASCII punctuation and Latin-1 signs, which script_of sorts out itself.
constexpr ScriptRange kScripts[] = {
    {0x0041, 0x024F, Script::latin},    {0x0250, 0x02AF, Script::latin},
    {0x0370, 0x03FF, Script::greek},    {0x0400, 0x052F, Script::cyrillic},
    {0x0531, 0x058F, Script::armenian}, {0x0591, 0x05FF, Script::hebrew},
    {0x0600, 0x06FF, Script::arabic},   {0x0750, 0x077F, Script::arabic},
    {0x0900, 0x0DFF, Script::indic},    {0x0E00, 0x0E7F, Script::thai},
    {0x10A0, 0x10FF, Script::georgian}, {0x1100, 0x11FF, Script::hangul},
    {0x1E00, 0x1EFF, Script::latin},    {0x1F00, 0x1FFF, Script::greek},
    {0x2C60, 0x2C7F, Script::latin},    {0x2DE0, 0x2DFF, Script::cyrillic},
    {0x3041, 0x30FF, Script::kana},     {0x3131, 0x318F, Script::hangul},
    {0x3400, 0x4DBF, Script::han},      {0x4E00, 0x9FFF, Script::han},
    {0xA640, 0xA69F, Script::cyrillic}, {0xA720, 0xA7FF, Script::latin},
    {0xAC00, 0xD7AF, Script::hangul},   {0xF900, 0xFAFF, Script::han},
    {0xFF21, 0xFF5A, Script::latin},    {0xFF66, 0xFF9F, Script::kana},
    {0x20000, 0x3134F, Script::han},
};

// "(U+2603, U+2764, ...)" or, for bytes, "(0xFC, 0xDF)".
std::string names_of(const NamedCharacters& c, bool bytes) {
  std::string out = " (";
  for (int i = 0; i < c.distinct && i < kNamedMaximum; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, bytes ? "0x%02X" : "U+%04X",
                  static_cast<unsigned>(c.named[i]));
    if (i > 0) out += ", ";
    out += name;
  }
  // distinct goes one past kNamedMaximum when further characters were seen, so 5 here means four
  // names and then the dots.
  if (c.distinct > kNamedMaximum) out += ", ...";
  return out + ")";
}

std::string counted(long count, const char* one, const char* more) {
  return grouped(count) + " " + (count == 1 ? one : more);
}

}  // namespace

Script script_of(char32_t c) {
  for (const ScriptRange& r : kScripts) {
    if (c >= r.first && c <= r.last) {
      bool latin_letter =
          r.script != Script::latin || c > 0x7F || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      // The multiplication and division signs stand among the accented letters, and U+0080 to
      // U+00BF counts as no letter at all: U+00E9 gives latin, U+00D7 and U+00A9 give other.
      bool latin_symbol = c == 0xD7 || c == 0xF7 || (c >= 0x80 && c < 0xC0);
      return latin_letter && !latin_symbol ? r.script : Script::other;
    }
  }
  return Script::other;
}

const char* script_name(Script script) {
  // Indexed by the value of Script, so the names must stay in the order of the enum.
  static const char* const kNames[kScriptCount] = {
      "Latin", "Greek",    "Cyrillic", "Armenian", "Hebrew", "Arabic", "Indic",
      "Thai",  "Georgian", "Hangul",   "kana",     "Han",    "other"};
  return kNames[static_cast<int>(script)];
}

// Counts every occurrence but keeps a name only once: A, B, A leaves count 3, distinct 2 and the
// names A and B.
void add_named(NamedCharacters& characters, char32_t c) {
  ++characters.count;
  for (int i = 0; i < characters.distinct && i < kNamedMaximum; ++i) {
    if (characters.named[i] == c) return;
  }
  if (characters.distinct < kNamedMaximum) characters.named[characters.distinct] = c;
  // Past the names kept, only whether there are more counts.
  if (characters.distinct <= kNamedMaximum) ++characters.distinct;
}

// A tie goes to the script that comes first in the enum, and counts that are all zero give latin.
Script main_script(const long (&script_letters)[kScriptCount]) {
  int best = 0;
  for (int s = 1; s < kScriptCount; ++s) {
    if (script_letters[s] > script_letters[best]) best = s;
  }
  return static_cast<Script>(best);
}

std::string unshowable_reason(const EntryNotes& notes, const char* encoding) {
  std::string out;
  if (notes.letters.count > 0) {
    int scripts = 0;
    for (long n : notes.script_letters) scripts += n > 0;
    // The script is named only when all the letters share one; main_script then has a single
    // candidate. With Greek and Cyrillic mixed, the text says just "letters".
    out = grouped(notes.letters.count) + " " +
          (scripts == 1 ? std::string(script_name(main_script(notes.script_letters))) + " " : "") +
          (notes.letters.count == 1 ? "letter has" : "letters have") + " no form in code page 437" +
          names_of(notes.letters, false);
  }
  if (notes.invalid.count > 0) {
    if (!out.empty()) out += "; ";
    out += grouped(notes.invalid.count) + (notes.invalid.count == 1 ? " byte is" : " bytes are") +
           " no " + encoding + " text" + names_of(notes.invalid, true);
  }
  return out;
}

std::string change_description(const EntryNotes& notes, const char* encoding) {
  std::string out;
  // Puts the separator before each part but the first, so any of the four kinds may be missing.
  auto add = [&](const std::string& part) {
    if (!out.empty()) out += "; ";
    out += part;
  };
  if (notes.letters.count > 0) {
    add(counted(notes.letters.count, "letter", "letters") + " as ?" +
        names_of(notes.letters, false));
  }
  if (notes.invalid.count > 0) {
    add(counted(notes.invalid.count, "byte", "bytes") + " that " +
        (notes.invalid.count == 1 ? "is" : "are") + " no " + encoding + " text as ?" +
        names_of(notes.invalid, true));
  }
  if (notes.symbols.count > 0) {
    add(counted(notes.symbols.count, "symbol", "symbols") + " as ?" +
        names_of(notes.symbols, false));
  }
  if (notes.controls.count > 0) {
    add(counted(notes.controls.count, "control character", "control characters") + " left out" +
        names_of(notes.controls, false));
  }
  return out;
}

}  // namespace quimbelo
