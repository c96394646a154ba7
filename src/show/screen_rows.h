#pragma once
// The painted cells written out for a terminal: each row as UTF-8 glyphs with its colours and
// attributes as SGR sequences, a reset at its end, then CR LF. Every byte comes from the cells;
// a glyph that would be a control is shown as a blank.

#include <cstddef>
#include <cstdint>

#include "platform/env.h"
#include "show/painted_screen.h"

namespace quimbelo {

// Where the output goes: bytes wait in the buffer for standard output, and a failed write
// keeps its errno.
struct RowOutput {
  Env* env;
  int error;  // 0, or the errno of the first failed write
  std::size_t used;
  uint8_t buffer[8192];
};

// The first and last rows (0-based) that hold anything: a glyph that is not a blank, or a blank
// with a background, reverse video or an underline. Gives false when every row is empty.
[[nodiscard]] bool painted_extent(const PaintedScreen& painted, int& first, int& last);

// Appends rows first to last, each ending in a reset and CR LF.
void write_rows(const PaintedScreen& painted, int first, int last, RowOutput& output);
void write_control(RowOutput& output, const char* sequence);
// Writes what waits; gives the error kept in output.
[[nodiscard]] int flush_output(RowOutput& output);

}  // namespace quimbelo
