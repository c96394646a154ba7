#pragma once
// A screen file painted by a terminal emulator (libvterm) of 80 x 25 cells, as the display
// program shows it: every byte a code page 437 glyph but CR, LF and the control sequences that
// paint (show/screen_pieces.h), and bold text in the bright colours. Every other escape
// sequence or control string is left out before the emulator sees it; only the cells are read
// out.

#include <cstddef>
#include <cstdint>

struct VTerm;
struct VTermScreen;

namespace quimbelo {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// The byte that ends every screen file quimbelo writes, before its last CR LF: the end mark of
// the file, not a character of the screen.
inline constexpr uint8_t kClosingByte = 0x01;

struct PaintedScreen {
  VTerm* terminal;
  VTermScreen* screen;
};

// False when the emulator cannot be made (no memory).
[[nodiscard]] bool open_painted_screen(PaintedScreen& painted);
// Paints the whole screen file but its closing byte, when it ends with one (and CR LF after
// it); gives how many pieces were left out.
std::size_t paint_screen_file(PaintedScreen& painted, const uint8_t* bytes, std::size_t count);
void close_painted_screen(PaintedScreen& painted);

}  // namespace quimbelo
