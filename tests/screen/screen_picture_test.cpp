// What a real terminal paints from the screen file: the built program writes it, the file goes
// (code page 437 turned into UTF-8) through libvterm at 80 x 25, and every cell of the frame,
// the title, the RETURN marker and the six texts is compared row by row.

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "screen/screen_bytes.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// The code page 437 bytes the screen file uses, and their Unicode glyphs.
const std::map<unsigned char, uint32_t> kGlyphs = {
    {kFull, 0x2588},        {kUpperHalf, 0x2580},  {kLowerHalf, 0x2584}, {kLeftHalf, 0x258C},
    {kRightHalf, 0x2590},   {kTopLeft, 0x250C},    {kTopRight, 0x2510},  {kBottomLeft, 0x2514},
    {kBottomRight, 0x2518}, {kHorizontal, 0x2500}, {kVertical, 0x2502},  {0x94, 0x00F6},
};

uint32_t glyph_of(unsigned char b) {
  if (b < 0x80) return b;
  auto it = kGlyphs.find(b);
  if (it == kGlyphs.end()) {
    ADD_FAILURE() << "unexpected byte " << int{b};
    return '?';
  }
  return it->second;
}

std::string utf8(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// The file as a UTF-8 terminal takes it: ESC, CR and LF stay controls; the final Ctrl-A, which
// is meant for the program that shows the file, is left out.
std::string for_terminal(const std::string& file) {
  std::string body = file;
  std::size_t last = body.rfind('\x01');
  EXPECT_NE(last, std::string::npos);
  EXPECT_EQ(last, body.size() - 3) << "the Ctrl-A is the last byte before the final CR LF";
  if (last != std::string::npos) body.erase(last, 1);
  std::string out;
  for (char c : body) {
    unsigned char b = static_cast<unsigned char>(c);
    out += (b == 0x1B || b == '\r' || b == '\n') ? std::string(1, c) : utf8(glyph_of(b));
  }
  return out;
}

// One cell as the test compares it: glyph, foreground, background, bold. The foreground of a
// blank cannot be seen and is left out. Colours: W white, K black, R red, B blue, d default.
struct Cell {
  uint32_t glyph = 0;  // 0 for a cell never written
  char fg = 'd';
  char bg = 'd';
  bool bold = false;
};

std::string describe(const Cell& c) {
  bool blank = c.glyph == 0 || c.glyph == ' ';
  std::string s = blank ? std::string(c.glyph == 0 ? "." : "_") : utf8(c.glyph);
  s += blank ? '*' : c.fg;
  s += c.bg;
  s += c.bold ? '+' : '-';
  return s;
}

char colour_letter(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return 'd';
  }
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return '?';
  switch (colour.indexed.idx) {
    case 0:
      return 'K';
    case 1:
      return 'R';
    case 4:
      return 'B';
    case 7:
      return 'W';
    default:
      return '?';
  }
}

// The screen after the terminal took bytes, as 25 rows of 80 described cells.
class Terminal {
 public:
  Terminal() : vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() { vterm_free(vt_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void write(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  Cell cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    Cell out;
    out.glyph = c.chars[0];
    out.fg = colour_letter(c.fg, true);
    out.bg = colour_letter(c.bg, false);
    out.bold = c.attrs.bold != 0;
    return out;
  }

  std::vector<std::string> row(int r) const {
    std::vector<std::string> cells;
    for (int col = 1; col <= 80; ++col) cells.push_back(describe(cell(r, col)));
    return cells;
  }

  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// The expected screen: empty cells everywhere, then the frame, then what lies on it.
class Picture {
 public:
  Picture() : cells_(25, std::vector<Cell>(80)) {}

  void put(int row, int column, uint32_t glyph, char fg, char bg = 'W', bool bold = true) {
    cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
        Cell{glyph, fg, bg, bold};
  }
  void put_text(int row, int column, const std::string& text, char fg, bool bold) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      put(row, column + static_cast<int>(i), glyph_of(static_cast<unsigned char>(text[i])), fg, 'W',
          bold);
    }
  }

  std::vector<std::string> row(int r) const {
    std::vector<std::string> out;
    for (const Cell& c : cells_[static_cast<std::size_t>(r - 1)]) out.push_back(describe(c));
    return out;
  }

 private:
  std::vector<std::vector<Cell>> cells_;
};

struct FrameCell {
  unsigned char glyph;  // code page 437; 0x20 for a blank
  char fg;
};

struct FrameRow {
  int first_row;
  int last_row;
  FrameCell col3, col4, col5, middle, col73, col74, col75;
};

// Rows 3 to 15, columns 3 to 75: column 3, 4, 5, columns 6 to 72, column 73, 74, 75.
const FrameRow kFrame[] = {
    {3,
     3,
     {kFull, 'W'},
     {kUpperHalf, 'W'},
     {kUpperHalf, 'W'},
     {kUpperHalf, 'W'},
     {kUpperHalf, 'W'},
     {kUpperHalf, 'W'},
     {kLowerHalf, 'K'}},
    {4,
     4,
     {kFull, 'W'},
     {kTopLeft, 'K'},
     {kHorizontal, 'K'},
     {kHorizontal, 'K'},
     {kHorizontal, 'K'},
     {kTopRight, 'W'},
     {kFull, 'K'}},
    {5,
     5,
     {kFull, 'W'},
     {kVertical, 'K'},
     {' ', 'K'},
     {' ', 'K'},
     {' ', 'K'},
     {kVertical, 'W'},
     {kFull, 'K'}},
    {6,
     6,
     {kFull, 'W'},
     {kVertical, 'K'},
     {kTopLeft, 'W'},
     {kHorizontal, 'W'},
     {kTopRight, 'K'},
     {kVertical, 'W'},
     {kFull, 'K'}},
    {7,
     12,
     {kFull, 'W'},
     {kVertical, 'K'},
     {kVertical, 'W'},
     {' ', 'W'},
     {kVertical, 'K'},
     {kVertical, 'W'},
     {kFull, 'K'}},
    {13,
     13,
     {kFull, 'W'},
     {kVertical, 'K'},
     {kBottomLeft, 'W'},
     {kHorizontal, 'K'},
     {kBottomRight, 'K'},
     {kVertical, 'W'},
     {kFull, 'K'}},
    {14,
     14,
     {kFull, 'W'},
     {kBottomLeft, 'K'},
     {kHorizontal, 'W'},
     {kHorizontal, 'W'},
     {kHorizontal, 'W'},
     {kBottomRight, 'W'},
     {kFull, 'K'}},
    {15,
     15,
     {kUpperHalf, 'W'},
     {kLowerHalf, 'K'},
     {kLowerHalf, 'K'},
     {kLowerHalf, 'K'},
     {kLowerHalf, 'K'},
     {kLowerHalf, 'K'},
     {kFull, 'K'}},
};

void draw_frame(Picture& p) {
  for (const FrameRow& f : kFrame) {
    for (int row = f.first_row; row <= f.last_row; ++row) {
      auto put = [&](int col, const FrameCell& c) { p.put(row, col, glyph_of(c.glyph), c.fg); };
      put(3, f.col3);
      put(4, f.col4);
      put(5, f.col5);
      for (int col = 6; col <= 72; ++col) put(col, f.middle);
      put(73, f.col73);
      put(74, f.col74);
      put(75, f.col75);
    }
  }
}

struct PlacedText {
  int column;
  std::string text;
};

struct PictureCase {
  const char* name;
  std::string color_code;
  std::string return_marker;
  char text_fg;
  bool text_bold;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << c.name;
}

// Texts of odd and even length, an empty one and one of a single byte.
const std::string kEntry = "Guten Morgen$2Welt$3$4a$5Sonnenschein und Regen$6Ende gut";
const PlacedText kTexts[6] = {
    {33, "Guten Morgen"},           {37, "Welt"},     {39, ""}, {39, "a"},
    {28, "Sonnenschein und Regen"}, {35, "Ende gut"},
};

// The screen file the built program writes for one entry.
std::string screen_file_of(const std::string& color_code, const std::string& return_marker,
                           const std::string& entry) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", settings_file("Anna", color_code, return_marker, "BILD.ANS", ""));
  dir.write("QUIMBELO.TX", entry + "\r\n");
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  return dir.read("BILD.ANS");
}

class ScreenPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ScreenPicture, TerminalPaintsTheFramedScreen) {
  const PictureCase& c = GetParam();
  Terminal terminal;
  terminal.write(for_terminal(screen_file_of(c.color_code, c.return_marker, kEntry)));

  Picture want;
  draw_frame(want);
  want.put_text(5, 23, title_for("Anna"), 'K', true);
  if (c.return_marker == "1") {
    want.put_text(15, 62, byte(kLeftHalf) + "RETURN" + byte(kRightHalf), 'K', true);
  }
  for (int k = 0; k < 6; ++k) {
    want.put_text(6 + k + 1, kTexts[k].column, kTexts[k].text, c.text_fg, c.text_bold);
  }
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(terminal.row(row), want.row(row)) << "row " << row;
  }
  // CR LF after the trailer's cursor position on row 17, column 1.
  VTermPos cursor = terminal.cursor();
  EXPECT_EQ(cursor.row, 17);
  EXPECT_EQ(cursor.col, 0);
}

INSTANTIATE_TEST_SUITE_P(ColourAndMarker, ScreenPicture,
                         ::testing::Values(PictureCase{"red_with_marker", "1", "1", 'R', false},
                                           PictureCase{"blue_without_marker", "2", "0", 'B', false},
                                           PictureCase{"black", "3", "1", 'K', false},
                                           PictureCase{"bold_white", "4", "2", 'W', true},
                                           PictureCase{"default", "", "1", 'd', false}),
                         [](const ::testing::TestParamInfo<PictureCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(ScreenPictureOfCutRecord, EndsOnRow17InTheDefaultRendition) {
  // Three red texts of 64 bytes on rows 10 to 12 need two bytes more than the last record holds.
  const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
  std::string shown = for_terminal(screen_file_of("1", "0", "$2$3$4" + a + "$5" + b + "$6" + c));
  ASSERT_EQ(shown.substr(shown.size() - 2), "\r\n");
  Terminal terminal;
  terminal.write(shown.substr(0, shown.size() - 2));

  Picture want;
  draw_frame(want);
  want.put_text(5, 23, title_for("Anna"), 'K', true);
  want.put_text(10, 7, a, 'R', false);
  want.put_text(11, 7, b, 'R', false);
  want.put_text(12, 7, c.substr(0, 62), 'R', false);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(terminal.row(row), want.row(row)) << "row " << row;
  }
  VTermPos cursor = terminal.cursor();
  EXPECT_EQ(cursor.row, 16);
  EXPECT_EQ(cursor.col, 0);
  // What comes next is written in the terminal's own colours.
  terminal.write("X");
  EXPECT_EQ(describe(terminal.cell(17, 1)), "Xdd-");
}

}  // namespace
}  // namespace quimbelo::testing
