#pragma once
// How the console shows a byte: its code page 437 glyph, sent to the terminal as UTF-8, so no
// byte the program writes can drive the terminal. BEL, BS, CR and LF stay controls.

#include <cstdint>

namespace quimbelo {

inline constexpr int kUtf8GlyphMaximum = 3;

uint16_t cp437_glyph(uint8_t byte);

// The UTF-8 bytes of byte's glyph, whatever the byte; gives their count.
int glyph_utf8(uint8_t byte, uint8_t (&out)[kUtf8GlyphMaximum]);

// The UTF-8 bytes the console sends for byte; gives their count.
int console_utf8(uint8_t byte, uint8_t (&out)[kUtf8GlyphMaximum]);

// A file name in a diagnostic: each byte as its glyph, as the banner shows a path, so that no
// byte of a name acts on the terminal or the journal that the line goes to. Printable ASCII
// stays as it is. A name of more than kGlyphNameMaximum bytes is cut there.
inline constexpr int kGlyphNameMaximum = 4096;
struct GlyphName {
  char text[kGlyphNameMaximum * kUtf8GlyphMaximum + 1];  // NUL-terminated
};
GlyphName glyph_name(const char* name);

}  // namespace quimbelo
