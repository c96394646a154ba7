#pragma once
// Bytes of the input files as a finding quotes them: in double quotes, as UTF-8 for the
// terminal, so that no byte of a file acts on it. A longer text ends in "...".

#include "platform/cp437_glyphs.h"
#include "text/bounded_string.h"

namespace quimbelo {

inline constexpr int kQuotedBytesMaximum = 48;

struct Quoted {
  char text[2 + kQuotedBytesMaximum * kUtf8GlyphMaximum + 4];  // quotes, "...", glyphs, NUL
};

// As the screen shows the bytes: each as its code page 437 glyph.
Quoted as_shown(TextView bytes);
// The same for a path, whose end says most: a longer one begins with "...".
Quoted path_as_shown(TextView bytes);
// As the UTF-8 they look like: UTF-8 sequences as they are, other bytes as their glyphs.
Quoted as_utf8(TextView bytes);
// As Latin-1: the bytes 0xA0 to 0xFF as their Latin-1 characters, other bytes as their glyphs.
Quoted as_latin1(TextView bytes);

}  // namespace quimbelo
