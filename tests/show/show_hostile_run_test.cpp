// Hostile screen files: every escape sequence and control string that does not paint is left
// out whole before the emulator sees it, in both modes and from a file or standard input alike.
// What is written is exactly what the file without those pieces gives, a terminal that takes
// it changes nothing but its cells, and one line on standard error tells how many were left out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show/emulator.h"
#include "show/show_runs.h"

namespace quimbelo::testing {
namespace {

std::string parameters(int count, const std::string& value) {
  std::string list = value;
  for (int i = 1; i < count; ++i) list += ";" + value;
  return list;
}

struct Case {
  const char* name;
  std::string piece;    // what the hostile file holds between the text before and after
  std::string painted;  // what of it paints: the same bytes in the file without the rest
  int left_out;         // the pieces left out
  bool at_end = false;  // the piece ends the file: nothing comes after it
};

std::vector<Case> hostile_cases() {
  return {
      // Sequences that paint, within the bounds.
      {"16 parameters", "\x1b[" + parameters(15, "0") + ";31m",
       "\x1b[" + parameters(15, "0") + ";31m", 0},
      {"4 digits", "\x1b[0031m", "\x1b[0031m", 0},
      {"cursor position in both forms", "\x1b[9;9Hx\x1b[10;10fy", "\x1b[9;9Hx\x1b[10;10fy", 0},
      {"cursor movement", "\x1b[2Aa\x1b[3Bb\x1b[4Cc\x1b[2Dd", "\x1b[2Aa\x1b[3Bb\x1b[4Cc\x1b[2Dd",
       0},
      {"erase", "\x1b[1K\x1b[1J\x1b[K", "\x1b[1K\x1b[1J\x1b[K", 0},
      {"empty parameters", "\x1b[;1;;m\x1b[;H", "\x1b[;1;;m\x1b[;H", 0},
      // Too many parameters or digits: the crash of the emulator's parser, and around it.
      {"17 parameters", "\x1b[" + parameters(16, "1") + ";31m", "", 1},
      {"32 parameters", "\x1b[" + parameters(32, "1") + "m", "", 1},
      {"1000 parameters", "\x1b[" + parameters(1000, "7") + "m", "", 1},
      {"17 empty parameters", "\x1b[" + std::string(16, ';') + "m", "", 1},
      {"5 digits", "\x1b[00031m", "", 1},
      {"a huge number", "\x1b[99999999999999999999999999;5H", "", 1},
      {"a huge colour", "\x1b[38;5;4294967297m", "", 1},
      {"sub-parameters", "\x1b[38:5:1m", "", 1},
      // A colour of its own without its palette: the emulator would take one from beyond the
      // parameters, here what the 16-parameter sequence before left there.
      {"a colour without its palette",
       "\x1b[" + parameters(15, "1") + ";5mx\x1b[" + parameters(14, "0") + ";38my",
       "\x1b[" + parameters(15, "1") + ";5mxy", 1},
      {"a colour without its index", "\x1b[48;5mx", "x", 1},
      {"a colour short of blue", "\x1b[38;2;1;2mx", "x", 1},
      // The repeat that hangs the emulator before any character, and the reset before it.
      {"repeat", "\x1b[b", "", 1},
      {"repeat 5", "\x1b[5b", "", 1},
      {"reset then repeat",
       "\x1b"
       "c\x1b[b",
       "", 2},
      // Other final bytes: reports, modes, scrolling, inserting, the window.
      {"status report query", "\x1b[6n", "", 1},
      {"device attributes query", "\x1b[c", "", 1},
      {"scroll region", "\x1b[2;5r", "", 1},
      {"insert mode", "\x1b[4h", "", 1},
      {"cursor save, ANSI.SYS form", "\x1b[s", "", 1},
      {"cursor restore", "\x1b[u", "", 1},
      {"insert lines", "\x1b[3L", "", 1},
      {"delete characters", "\x1b[5P", "", 1},
      {"erase characters", "\x1b[5X", "", 1},
      {"scroll up", "\x1b[5S", "", 1},
      {"column", "\x1b[5G", "", 1},
      {"window size", "\x1b[8;50;200t", "", 1},
      // Private markers and intermediate bytes.
      {"alternate screen", "\x1b[?1049h", "", 1},
      {"hidden cursor", "\x1b[?25l", "", 1},
      {"mouse reports", "\x1b[?1000h", "", 1},
      {"bracketed paste", "\x1b[?2004h", "", 1},
      {"secondary attributes", "\x1b[>c", "", 1},
      {"marker after a number", "\x1b[1?m", "", 1},
      {"cursor style", "\x1b[1 q", "", 1},
      {"soft reset", "\x1b[!p", "", 1},
      {"intermediate before a painting final", "\x1b[1 m", "", 1},
      // Control strings, with their terminator, ended by another ESC, or cut off by the end.
      {"window title", "\x1b]0;Falle\x1b\\", "", 1},
      {"icon name", "\x1b]1;Falle\x1b\\", "", 1},
      {"clipboard", "\x1b]52;c;RmFsbGU=\x1b\\", "", 1},
      {"title ended by BEL, up to the next ESC", "\x1b]2;Falle\aFalle", "", 1},
      {"device control string", "\x1bP1$qm\x1b\\", "", 1},
      {"start of string", "\x1bXFalle\x1b\\", "", 1},
      {"privacy message", "\x1b^Falle\x1b\\", "", 1},
      {"application program command", "\x1b_Falle\x1b\\", "", 1},
      {"string ended by a sequence", "\x1b]0;Falle\x1b[32mgr\xfcn", "\x1b[32mgr\xfcn", 1},
      {"string cut off", "\x1b]0;Falle", "", 1, true},
      {"device control string cut off", "\x1bP1$qm", "", 1, true},
      // Escape sequences of two bytes and more: C1 controls, single functions, character sets.
      {"index",
       "\x1b"
       "D",
       "", 1},
      {"next line",
       "\x1b"
       "E",
       "", 1},
      {"reverse index", "\x1bM", "", 1},
      {"identify", "\x1bZ", "", 1},
      {"single shift", "\x1bN", "", 1},
      {"string terminator alone", "\x1b\\", "", 1},
      {"cursor save",
       "\x1b"
       "7",
       "", 1},
      {"cursor restore, DEC form",
       "\x1b"
       "8",
       "", 1},
      {"keypad mode", "\x1b=", "", 1},
      {"full reset",
       "\x1b"
       "c",
       "", 1},
      {"locking shift", "\x1bn", "", 1},
      {"line drawing set", "\x1b(0qqq", "qqq", 1},
      {"screen alignment test", "\x1b#8", "", 1},
      {"UTF-8 announcement", "\x1b%G", "", 1},
      {"character set cut off", "\x1b(", "", 1, true},
      // A lone ESC, and sequences cut off by a byte they cannot hold.
      {"ESC before a glyph", "\x1b\x01", "\x01", 1},
      {"ESC before ESC", "\x1b\x1b[32mx", "\x1b[32mx", 1},
      {"ESC at the end", "\x1b", "", 1, true},
      {"sequence cut off by a glyph", "\x1b[31\x81x", "\x81x", 1},
      {"sequence cut off by a line end", "\x1b[31\r\nx", "\r\nx", 1},
      {"sequence cut off by the end", "\x1b[1;3", "", 1, true},
      // Bytes of 0x80 to 0x9F are glyphs: the 8-bit forms of CSI, OSC, DCS and ST paint.
      {"8-bit CSI",
       "\x9b"
       "31m\x9b?25l",
       "\x9b"
       "31m\x9b?25l",
       0},
      {"8-bit OSC and ST",
       "\x9d"
       "0;x\x9c",
       "\x9d"
       "0;x\x9c",
       0},
      {"8-bit DCS, index, next line", "\x90\x84\x85", "\x90\x84\x85", 0},
      {"many at once",
       "\x1b[6n\x1b]0;x\x1b\\\x1b[?25l\x1b"
       "7\x1b[5b",
       "", 5},
  };
}

void check_case(const Case& c, ShowInput input, bool inline_rows) {
  const std::string before = "\x1b[2J\x1b[3;5H\x1b[1;33;44mvorher ";
  const std::string after = c.at_end ? "" : "\x1b[0;31m nachher\x1b[0m\r\n";
  const std::string hostile = before + c.piece + after;
  const std::string clean = before + c.painted + after;
  std::vector<std::string> arguments;
  if (inline_rows) arguments.push_back("--inline");

  RunResult result = show(hostile, arguments, input);
  RunResult expected = show(clean, arguments);
  ASSERT_EQ(result.signal, 0);
  ASSERT_EQ(result.exit_status, 0) << result.console;
  EXPECT_EQ(result.standard_output, expected.standard_output);
  const std::string subject = input == ShowInput::file ? "BILD.ANS" : "standard input";
  std::string told;
  if (c.left_out == 1)
    told = "quimbelo-show: " + subject + ": left out 1 escape sequence that does not paint\n";
  if (c.left_out > 1) {
    told = "quimbelo-show: " + subject + ": left out " + std::to_string(c.left_out) +
           " escape sequences that do not paint\n";
  }
  EXPECT_EQ(result.console, told);

  std::string output = result.standard_output;
  if (!inline_rows) {
    ASSERT_TRUE(output.starts_with(kClearFirst));
    output.erase(0, kClearFirst.size());
  }
  expect_only_sgr(output);
  EXPECT_EQ(output.find("Falle"), std::string::npos);

  // The terminal that takes the output: its cells are the clean file's, and nothing else of
  // it changed: no title or mode, no answer, no bell, the cursor below the rows.
  Emulator terminal;
  terminal.write(result.standard_output);
  EXPECT_TRUE(terminal.properties_set().empty());
  EXPECT_EQ(terminal.answers(), "");
  EXPECT_EQ(terminal.bells(), 0);
  Emulator from_file;
  from_file.write(as_displayed(clean));
  int first = -1;
  int last = -1;
  for (int row = 0; row < 25; ++row) {
    bool holds_anything = false;
    for (const Look& cell : from_file.row(row)) {
      holds_anything = holds_anything || cell.glyph != ' ' || cell.background != -1 ||
                       cell.reverse || cell.underline;
    }
    if (!holds_anything) continue;
    if (first < 0) first = row;
    last = row;
  }
  ASSERT_GE(first, 0);
  if (!inline_rows) first = 0;  // the cleared screen is painted from its top row
  const int rows = last - first + 1;
  const Look blank{' ', -1, -1, false, false, false, false, false, false};
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const Look want = row < rows ? from_file.look(row + first, column) : blank;
      ASSERT_EQ(terminal.look(row, column), want)
          << "row " << row + 1 << " column " << column + 1 << ": "
          << describe(terminal.look(row, column)) << " instead of " << describe(want);
    }
  }
  EXPECT_EQ(terminal.cursor().row, rows);
  EXPECT_EQ(terminal.cursor().col, 0);
}

TEST(ShowHostile, WhatDoesNotPaintIsLeftOutWholeInBothModesFromAFileOrStandardInput) {
  for (const Case& c : hostile_cases()) {
    SCOPED_TRACE(c.name);
    for (ShowInput input : {ShowInput::file, ShowInput::standard_input}) {
      SCOPED_TRACE(input == ShowInput::file ? "FILE" : "standard input");
      for (bool inline_rows : {true, false}) {
        SCOPED_TRACE(inline_rows ? "--inline" : "cleared");
        check_case(c, input, inline_rows);
      }
    }
  }
}

}  // namespace
}  // namespace quimbelo::testing
