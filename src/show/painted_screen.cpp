#include "show/painted_screen.h"

#include <vterm.h>

#include "platform/cp437_glyphs.h"

namespace quimbelo {

namespace {

// The emulator's answers to the file's queries (a cursor report, its attributes) are meant for
// the program that sent them; nobody here asked.
void drop_answer(const char*, std::size_t, void*) {}

}  // namespace

bool open_painted_screen(PaintedScreen& painted) {
  painted = PaintedScreen{};
  painted.terminal = vterm_new(kScreenRows, kScreenColumns);
  if (painted.terminal == nullptr) return false;
  vterm_set_utf8(painted.terminal, 1);
  vterm_output_set_callback(painted.terminal, drop_answer, nullptr);
  painted.screen = vterm_obtain_screen(painted.terminal);
  vterm_screen_reset(painted.screen, 1);
  // As on a PC's text screen, bold turns the eight colours into their bright forms.
  vterm_state_set_bold_highbright(vterm_obtain_state(painted.terminal), 1);
  return true;
}

void paint_bytes(PaintedScreen& painted, const uint8_t* bytes, std::size_t count) {
  // The glyphs go in as UTF-8: none of them is a control, C0 or C1, so only the file's ESC, CR
  // and LF drive the emulator.
  uint8_t converted[512 * kUtf8GlyphMaximum];
  while (count > 0) {
    std::size_t block = count < 512 ? count : 512;
    std::size_t used = 0;
    for (std::size_t i = 0; i < block; ++i) {
      uint8_t byte = bytes[i];
      if (byte == 0x1B || byte == '\r' || byte == '\n') {
        converted[used++] = byte;
        continue;
      }
      uint8_t glyph[kUtf8GlyphMaximum];
      int n = glyph_utf8(byte, glyph);
      for (int k = 0; k < n; ++k) converted[used++] = glyph[k];
    }
    vterm_input_write(painted.terminal, reinterpret_cast<const char*>(converted), used);
    bytes += block;
    count -= block;
  }
}

void close_painted_screen(PaintedScreen& painted) {
  if (painted.terminal != nullptr) vterm_free(painted.terminal);
  painted = PaintedScreen{};
}

}  // namespace quimbelo
