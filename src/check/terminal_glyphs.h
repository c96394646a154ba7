#pragma once
// A screen file on a UTF-8 terminal: every byte as its code page 437 glyph, as the console
// shows it, except ESC, CR and LF, which stay controls so that the terminal paints the screen.

#include <cstdint>

#include "platform/cp437_glyphs.h"

namespace quimbelo {

// The UTF-8 bytes for byte; gives their count.
int terminal_utf8(uint8_t byte, uint8_t (&out)[kUtf8GlyphMaximum]);

}  // namespace quimbelo
