#include "show/screen_rows.h"

#include <vterm.h>

#include <cerrno>
#include <cstring>

#include "platform/program_messages.h"

namespace quimbelo {

namespace {

// A row needs at most a sequence and a glyph of four bytes a cell, and its end.
constexpr std::size_t kSequenceMaximum = 64;
constexpr std::size_t kRowMaximum = kScreenColumns * (kSequenceMaximum + 4) + 8;
static_assert(kRowMaximum <= sizeof RowOutput{}.buffer);

struct Rendition {
  VTermScreenCellAttrs attributes;
  VTermColor foreground;
  VTermColor background;
};

VTermScreenCell cell_at(const PaintedScreen& painted, int row, int column) {
  VTermScreenCell cell{};
  VTermPos position{row, column};
  vterm_screen_get_cell(painted.screen, position, &cell);
  return cell;
}

bool is_blank(uint32_t glyph) {
  return glyph == 0 || glyph == ' ';
}

bool holds_anything(const VTermScreenCell& cell) {
  return !is_blank(cell.chars[0]) || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ||
         cell.attrs.reverse != 0 || cell.attrs.underline != 0;
}

bool same_color(const VTermColor& a, const VTermColor& b) {
  // A default colour is the terminal's own, whatever value the emulator keeps beside it.
  bool a_default = (a.type & VTERM_COLOR_DEFAULT_MASK) != 0;
  bool b_default = (b.type & VTERM_COLOR_DEFAULT_MASK) != 0;
  if (a_default || b_default) return a_default == b_default;
  if (a.type != b.type) return false;
  if (VTERM_COLOR_IS_INDEXED(&a)) return a.indexed.idx == b.indexed.idx;
  return a.rgb.red == b.rgb.red && a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
}

bool same_rendition(const Rendition& a, const Rendition& b) {
  return a.attributes.bold == b.attributes.bold &&
         a.attributes.underline == b.attributes.underline &&
         a.attributes.italic == b.attributes.italic && a.attributes.blink == b.attributes.blink &&
         a.attributes.reverse == b.attributes.reverse &&
         a.attributes.strike == b.attributes.strike && same_color(a.foreground, b.foreground) &&
         same_color(a.background, b.background);
}

Rendition default_rendition() {
  Rendition r{};
  vterm_color_indexed(&r.foreground, 0);
  vterm_color_indexed(&r.background, 0);
  r.foreground.type = static_cast<uint8_t>(r.foreground.type | VTERM_COLOR_DEFAULT_FG);
  r.background.type = static_cast<uint8_t>(r.background.type | VTERM_COLOR_DEFAULT_BG);
  return r;
}

void append(RowOutput& output, const char* bytes, std::size_t count) {
  std::memcpy(output.buffer + output.used, bytes, count);
  output.used += count;
}

void append_number(RowOutput& output, unsigned value) {
  char digits[4];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && n < 3);
  while (n > 0) output.buffer[output.used++] = static_cast<uint8_t>(digits[--n]);
}

void append_parameter(RowOutput& output, unsigned value) {
  output.buffer[output.used++] = ';';
  append_number(output, value);
}

// base is 30 for the foreground, 40 for the background.
void append_color(RowOutput& output, const VTermColor& color, unsigned base, bool is_default) {
  if (is_default) return;
  if (VTERM_COLOR_IS_RGB(&color)) {
    append_parameter(output, base + 8);
    append_parameter(output, 2);
    append_parameter(output, color.rgb.red);
    append_parameter(output, color.rgb.green);
    append_parameter(output, color.rgb.blue);
    return;
  }
  unsigned index = color.indexed.idx;
  if (index < 8) {
    append_parameter(output, base + index);
  } else if (index < 16) {
    append_parameter(output, base + 60 + index - 8);
  } else {
    append_parameter(output, base + 8);
    append_parameter(output, 5);
    append_parameter(output, index);
  }
}

// ESC "[0" and the rendition's parameters, then "m": the whole rendition each time, so no
// setting of the terminal's own is relied on.
void append_rendition(RowOutput& output, const Rendition& r) {
  append(output, "\x1b[0", 3);
  if (r.attributes.bold) append_parameter(output, 1);
  if (r.attributes.italic) append_parameter(output, 3);
  if (r.attributes.underline) append_parameter(output, 4);
  if (r.attributes.blink) append_parameter(output, 5);
  if (r.attributes.reverse) append_parameter(output, 7);
  if (r.attributes.strike) append_parameter(output, 9);
  append_color(output, r.foreground, 30, VTERM_COLOR_IS_DEFAULT_FG(&r.foreground));
  append_color(output, r.background, 40, VTERM_COLOR_IS_DEFAULT_BG(&r.background));
  output.buffer[output.used++] = 'm';
}

void append_glyph(RowOutput& output, uint32_t code) {
  // Only the glyphs of code page 437 reach the cells; anything that a terminal would take for
  // a control, or that is no character, shows as a blank.
  if (code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xD800 && code < 0xE000) ||
      code > 0x10FFFF) {
    code = ' ';
  }
  uint8_t* out = output.buffer + output.used;
  if (code < 0x80) {
    out[0] = static_cast<uint8_t>(code);
    output.used += 1;
  } else if (code < 0x800) {
    out[0] = static_cast<uint8_t>(0xC0 | code >> 6);
    out[1] = static_cast<uint8_t>(0x80 | (code & 0x3F));
    output.used += 2;
  } else if (code < 0x10000) {
    out[0] = static_cast<uint8_t>(0xE0 | code >> 12);
    out[1] = static_cast<uint8_t>(0x80 | (code >> 6 & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (code & 0x3F));
    output.used += 3;
  } else {
    out[0] = static_cast<uint8_t>(0xF0 | code >> 18);
    out[1] = static_cast<uint8_t>(0x80 | (code >> 12 & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (code >> 6 & 0x3F));
    out[3] = static_cast<uint8_t>(0x80 | (code & 0x3F));
    output.used += 4;
  }
}

void write_row(const PaintedScreen& painted, int row, RowOutput& output) {
  int end = kScreenColumns;  // the cells after the last that holds anything are left out
  while (end > 0 && !holds_anything(cell_at(painted, row, end - 1))) --end;
  Rendition current = default_rendition();
  for (int column = 0; column < end; ++column) {
    VTermScreenCell cell = cell_at(painted, row, column);
    Rendition wanted{cell.attrs, cell.fg, cell.bg};
    if (!same_rendition(wanted, current)) {
      append_rendition(output, wanted);
      current = wanted;
    }
    // Combining marks are not painted from code page 437: the first character is the glyph.
    append_glyph(output, is_blank(cell.chars[0]) ? ' ' : cell.chars[0]);
    if (cell.width == 2) ++column;
  }
  append(output, "\x1b[0m\r\n", 6);
}

}  // namespace

bool painted_extent(const PaintedScreen& painted, int& first, int& last) {
  first = -1;
  last = -1;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      if (!holds_anything(cell_at(painted, row, column))) continue;
      if (first < 0) first = row;
      last = row;
      break;
    }
  }
  return first >= 0;
}

void write_rows(const PaintedScreen& painted, int first, int last, RowOutput& output) {
  for (int row = first; row <= last; ++row) {
    // A failed write is kept in output.error, which the last flush gives.
    if (sizeof output.buffer - output.used < kRowMaximum) static_cast<void>(flush_output(output));
    write_row(painted, row, output);
  }
}

void write_control(RowOutput& output, const char* sequence) {
  std::size_t length = std::strlen(sequence);
  // A failed write is kept in output.error, which the last flush gives.
  if (sizeof output.buffer - output.used < length) static_cast<void>(flush_output(output));
  append(output, sequence, length);
}

int flush_output(RowOutput& output) {
  if (output.error == 0 &&
      write_whole(*output.env, kStandardOutput, output.buffer, output.used) != kOk) {
    SystemError cause = output.env->last_system_error();
    output.error = cause.failed() ? cause.value : EIO;  // EIO: a write that took nothing
  }
  output.used = 0;
  return output.error;
}

}  // namespace quimbelo
