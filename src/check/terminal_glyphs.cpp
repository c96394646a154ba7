/*
 * Lets three controls through as themselves and leaves all other bytes to glyph_utf8.
 */
#include "check/terminal_glyphs.h"

namespace quimbelo {

int terminal_utf8(uint8_t byte, uint8_t (&out)[kUtf8GlyphMaximum]) {
  if (byte == 0x1B || byte == 0x0D || byte == 0x0A) {
    out[0] = byte;
    return 1;
  }
  return glyph_utf8(byte, out);
}

}  // namespace quimbelo
