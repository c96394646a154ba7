#pragma once
// A screen file painted by a terminal emulator (libvterm) of 80 x 25 cells, as the display
// program shows it: every byte a code page 437 glyph but ESC, CR and LF, which drive the
// painting, and bold text in the bright colours. Whatever the file's sequences do to the
// emulator (a title, a mode, a saved cursor) stays inside it; only the cells are read out.

#include <cstddef>
#include <cstdint>

struct VTerm;
struct VTermScreen;

namespace quimbelo {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

struct PaintedScreen {
  VTerm* terminal;
  VTermScreen* screen;
};

// False when the emulator cannot be made (no memory).
[[nodiscard]] bool open_painted_screen(PaintedScreen& painted);
void paint_bytes(PaintedScreen& painted, const uint8_t* bytes, std::size_t count);
void close_painted_screen(PaintedScreen& painted);

}  // namespace quimbelo
