#pragma once
// A screen file cut into the pieces of ECMA-48's grammar, strictly: runs of plain bytes, control
// sequences (ESC "[", parameter bytes, intermediate bytes, a final byte), control strings
// (ESC P, X, ], ^ or _ up to ESC "\"), and the other escape sequences. Only the pieces a
// screen file paints with are let through; the emulator never sees the others, so nothing it
// handles badly (a long parameter list, a repeat before any character) can reach it.
//
// The file is code page 437: every byte but ESC, CR and LF is a glyph, 0x80 to 0x9F included
// (0x9B is a glyph, never a control sequence introducer).

#include <cstddef>
#include <cstdint>

namespace quimbelo {

// The most parameters of a painting sequence, and the most digits of each (leading zeros
// count). quimbelo's own sequences have at most 3 parameters of at most 2 digits; a colour
// written by hand (38;2;R;G;B, 38;5;N) needs 5 parameters of 3 digits. The emulator takes 16
// parameters at most.
inline constexpr int kSequenceParameterMaximum = 16;
inline constexpr int kParameterDigitMaximum = 4;

enum class PieceKind : uint8_t {
  // Bytes without ESC: glyphs, CR and LF.
  plain,
  // A control sequence that paints: cursor position (H, f), cursor movement (A, B, C, D),
  // erase in display or line (J, K), graphic rendition (m), with parameters of digits and ";"
  // only, within the bounds above, and no intermediate byte; a colour of its own (38, 48)
  // only whole.
  painting_sequence,
  // Anything else that begins with ESC, or a sequence cut off before its end: left out whole.
  left_out,
};

struct ScreenPiece {
  PieceKind kind;
  std::size_t length;  // at least 1
};

// The piece that begins at bytes[0]; count is at least 1.
[[nodiscard]] ScreenPiece read_piece(const uint8_t* bytes, std::size_t count);

}  // namespace quimbelo
