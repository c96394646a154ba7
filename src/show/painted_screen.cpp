#include "show/painted_screen.h"

#include <vterm.h>

#include <cstring>

#include "platform/cp437_glyphs.h"
#include "show/screen_pieces.h"

namespace quimbelo {

namespace {

// The emulator's answers to the file's queries are meant for the program that sent them;
// nobody here asked, and the pieces that ask never reach it anyway.
void drop_answer(const char*, std::size_t, void*) {}

// Bytes on their way to the emulator, handed over a block at a time.
struct EmulatorInput {
  VTerm* terminal;
  std::size_t used;
  char bytes[2048];
};

void hand_over(EmulatorInput& input) {
  if (input.used > 0) vterm_input_write(input.terminal, input.bytes, input.used);
  input.used = 0;
}

void append(EmulatorInput& input, const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    if (input.used == sizeof input.bytes) hand_over(input);
    std::size_t room = sizeof input.bytes - input.used;
    std::size_t taken = count < room ? count : room;
    std::memcpy(input.bytes + input.used, bytes, taken);
    input.used += taken;
    bytes += taken;
    count -= taken;
  }
}

// The glyphs go in as UTF-8: none of them is a control, C0 or C1, so only CR and LF of the
// plain bytes drive the emulator.
void append_plain(EmulatorInput& input, const uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (sizeof input.bytes - input.used < kUtf8GlyphMaximum) hand_over(input);
    uint8_t byte = bytes[i];
    if (byte == '\r' || byte == '\n') {
      input.bytes[input.used++] = static_cast<char>(byte);
      continue;
    }
    uint8_t glyph[kUtf8GlyphMaximum];
    int n = glyph_utf8(byte, glyph);
    for (int k = 0; k < n; ++k) input.bytes[input.used++] = static_cast<char>(glyph[k]);
  }
}

// Paints every piece of bytes; gives how many were left out.
std::size_t paint_pieces(EmulatorInput& input, const uint8_t* bytes, std::size_t count) {
  std::size_t left_out = 0;
  while (count > 0) {
    ScreenPiece piece = read_piece(bytes, count);
    if (piece.kind == PieceKind::plain) {
      append_plain(input, bytes, piece.length);
    } else if (piece.kind == PieceKind::painting_sequence) {
      append(input, bytes, piece.length);
    } else {
      ++left_out;
    }
    bytes += piece.length;
    count -= piece.length;
  }
  return left_out;
}

// Where the closing byte stands, or count when the file does not end with it.
std::size_t closing_byte_at(const uint8_t* bytes, std::size_t count) {
  std::size_t at = count;
  if (at >= 2 && bytes[at - 2] == '\r' && bytes[at - 1] == '\n') at -= 2;
  return at >= 1 && bytes[at - 1] == kClosingByte ? at - 1 : count;
}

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

std::size_t paint_screen_file(PaintedScreen& painted, const uint8_t* bytes, std::size_t count) {
  EmulatorInput input;
  input.terminal = painted.terminal;
  input.used = 0;
  std::size_t closing = closing_byte_at(bytes, count);
  std::size_t left_out = paint_pieces(input, bytes, closing);
  if (closing < count) left_out += paint_pieces(input, bytes + closing + 1, count - closing - 1);
  hand_over(input);
  return left_out;
}

void close_painted_screen(PaintedScreen& painted) {
  if (painted.terminal != nullptr) vterm_free(painted.terminal);
  painted = PaintedScreen{};
}

}  // namespace quimbelo
