/*
 * Feeds bytes to a libvterm screen and turns what it then holds into plain values that tests can
 * compare. Screen files first pass through as_displayed, because the terminal is set to UTF-8;
 * write then hands the bytes to libvterm, which calls back into the object for properties, bells
 * and answers while it parses. look reads one cell, and row and text are built on it.
 */
#include "show/emulator.h"

#include "platform/cp437_glyphs.h"

namespace quimbelo::testing {

namespace {

// The default flag is tested first because a default colour also carries an index or RGB value.
// The 0x1000000 offset keeps RGB apart from indexes: RGB black gives 0x1000000, index 0 gives 0.
long colour_of(const VTermColor& colour) {
  if ((colour.type & VTERM_COLOR_DEFAULT_MASK) != 0) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return 0x1000000L + (long{colour.rgb.red} << 16) + (long{colour.rgb.green} << 8) +
         colour.rgb.blue;
}

}  // namespace

// Example: 0x2588 takes the three-byte branch and gives E2 96 88.
std::string utf8(uint32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

std::string describe(const Look& l) {
  std::string s = "'" + utf8(l.glyph) + "' fg " + std::to_string(l.foreground) + " bg " +
                  std::to_string(l.background);
  if (l.bold) s += " bold";
  if (l.underline) s += " underline";
  if (l.italic) s += " italic";
  if (l.blink) s += " blink";
  if (l.reverse) s += " reverse";
  if (l.strike) s += " strike";
  return s;
}

Emulator::Emulator() : vt_(vterm_new(25, 80)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
  // With this on, bold text in foreground index 1 is reported by look as index 9.
  vterm_state_set_bold_highbright(vterm_obtain_state(vt_), 1);
  callbacks_.settermprop = set_property;
  callbacks_.bell = ring_bell;
  // Registered after the reset, so the properties the reset itself sets are not recorded. libvterm
  // keeps both pointers, so callbacks_ must live as long as vt_ and the object must stay at its
  // address.
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_output_set_callback(vt_, answer, this);
}

Emulator::~Emulator() {
  vterm_free(vt_);
}

int Emulator::set_property(VTermProp property, VTermValue*, void* user) {
  static_cast<Emulator*>(user)->properties_.push_back(static_cast<int>(property));
  return 1;
}

int Emulator::ring_bell(void* user) {
  ++static_cast<Emulator*>(user)->bells_;
  return 1;
}

void Emulator::answer(const char* bytes, std::size_t count, void* user) {
  static_cast<Emulator*>(user)->answers_.append(bytes, count);
}

void Emulator::write(const std::string& bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

Look Emulator::look(int row, int column) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
  Look l{};
  // Only the first code point of a cell is kept; combining marks are dropped.
  l.glyph = c.chars[0] == 0 ? ' ' : c.chars[0];
  l.foreground = colour_of(c.fg);
  l.background = colour_of(c.bg);
  l.bold = c.attrs.bold != 0;
  l.underline = c.attrs.underline != 0;
  l.italic = c.attrs.italic != 0;
  l.blink = c.attrs.blink != 0;
  l.reverse = c.attrs.reverse != 0;
  l.strike = c.attrs.strike != 0;
  return l;
}

std::vector<Look> Emulator::row(int row) const {
  std::vector<Look> cells;
  for (int column = 0; column < 80; ++column) cells.push_back(look(row, column));
  return cells;
}

std::string Emulator::text(int row) const {
  std::string line;
  for (int column = 0; column < 80; ++column) line += utf8(look(row, column).glyph);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

VTermPos Emulator::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position;
}

std::string as_displayed(const std::string& screen_file) {
  std::string out;
  for (char c : screen_file) {
    // Without the cast a byte such as 0x94 could be negative where char is signed.
    auto byte = static_cast<uint8_t>(c);
    out +=
        byte == 0x1B || byte == '\r' || byte == '\n' ? std::string(1, c) : utf8(cp437_glyph(byte));
  }
  return out;
}

}  // namespace quimbelo::testing
