#pragma once
// The terminal of the tests: libvterm at 80 x 25, bold in the bright colours as on a PC's text
// screen, and a record of every terminal property (title, modes, cursor visibility) set on it,
// of its bells and of what it answers.

#include <vterm.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quimbelo::testing {

// One cell as the tests compare it. Colours: -1 the terminal's default, 0 to 255 an index,
// else 0x1000000 + RGB.
struct Look {
  uint32_t glyph;  // a cell never written shows as a blank
  long foreground;
  long background;
  bool bold, underline, italic, blink, reverse, strike;
  bool operator==(const Look&) const = default;
};
std::string describe(const Look& look);

class Emulator {
 public:
  Emulator();
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void write(const std::string& bytes);
  // 0-based, as libvterm counts.
  Look look(int row, int column) const;
  std::vector<Look> row(int row) const;
  // The row's glyphs as UTF-8, without the blanks at its end.
  std::string text(int row) const;
  VTermPos cursor() const;
  // The properties the bytes set, by libvterm's number (VTERM_PROP_TITLE and the others).
  const std::vector<int>& properties_set() const { return properties_; }
  // What the emulator would have sent back to the program: reports, answers to queries.
  const std::string& answers() const { return answers_; }
  int bells() const { return bells_; }

 private:
  static int set_property(VTermProp property, VTermValue* value, void* user);
  static int ring_bell(void* user);
  static void answer(const char* bytes, std::size_t count, void* user);
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  std::vector<int> properties_;
  std::string answers_;
  int bells_ = 0;
};

// A screen file as the display program takes it: every byte its code page 437 glyph in UTF-8,
// but ESC, CR and LF, which paint.
std::string as_displayed(const std::string& screen_file);
std::string utf8(uint32_t code);

}  // namespace quimbelo::testing
