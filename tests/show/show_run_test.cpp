// quimbelo-show against the terminal emulator of the tests: what it writes paints the cells that
// the screen file itself paints, inline after other output or on a cleared screen, and nothing
// the file's sequences would do to a terminal gets through.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show/emulator.h"
#include "show/show_runs.h"
#include "support/program_runner.h"

namespace quimbelo::testing {
namespace {

// The screen file without the byte 0x01 that quimbelo ends it with, before its last CR LF.
std::string without_closing_byte(const std::string& file) {
  EXPECT_TRUE(file.ends_with("\x01\r\n"));
  return file.substr(0, file.size() - 3) + "\r\n";
}

// The first and last rows with anything a terminal shows: a glyph, or a background.
void painted_rows(const Emulator& screen, int& first, int& last) {
  first = -1;
  last = -1;
  for (int row = 0; row < 25; ++row) {
    for (const Look& cell : screen.row(row)) {
      if (cell.glyph != ' ' || cell.background != -1) {
        if (first < 0) first = row;
        last = row;
        break;
      }
    }
  }
}

void expect_same_row(const Emulator& shown, int shown_row, const Emulator& file, int file_row) {
  for (int column = 0; column < 80; ++column) {
    const Look expected = file.look(file_row, column);
    const Look got = shown.look(shown_row, column);
    EXPECT_EQ(got, expected) << "row " << file_row + 1 << " column " << column + 1 << ": "
                             << describe(got) << " instead of " << describe(expected);
  }
}

TEST(ShowRun, InlineRowsPaintTheScreenFilesRowsAfterTheOutputBefore) {
  const std::string file = example_screen_file(32);
  Emulator painted_from_file;
  painted_from_file.write(as_displayed(without_closing_byte(file)));
  int first = 0;
  int last = 0;
  painted_rows(painted_from_file, first, last);
  // The frame stands on rows 3 to 15; the byte that ends the file is not painted below it.
  ASSERT_EQ(first, 2);
  ASSERT_EQ(last, 14);

  RunResult result = show(file, {"--inline"});
  ASSERT_EQ(result.exit_status, 0) << result.console;
  EXPECT_EQ(result.console, "");
  expect_only_sgr(result.standard_output);

  Emulator login;
  const std::string before = "Letzte Anmeldung: Fr 25. Dez";
  login.write("\x1b[33m" + before + "\x1b[0m\r\n");
  login.write(result.standard_output);
  EXPECT_EQ(login.text(0), before);  // what stood before stays, not cleared or overwritten
  EXPECT_EQ(login.look(0, 0).foreground, 3);
  for (int row = first; row <= last; ++row) {
    SCOPED_TRACE("row " + std::to_string(row + 1));
    expect_same_row(login, row - first + 1, painted_from_file, row);
  }
  for (int row = last - first + 2; row < 25; ++row) EXPECT_EQ(login.text(row), "") << row;
  // At the start of the line after the rows, in the terminal's own colours.
  EXPECT_EQ(login.cursor().row, last - first + 2);
  EXPECT_EQ(login.cursor().col, 0);
  EXPECT_TRUE(result.standard_output.ends_with("\x1b[0m\r\n"));
  EXPECT_TRUE(login.properties_set().empty());
}

TEST(ShowRun, WithoutInlineTheClearedScreenIsTheScreenFilesScreen) {
  const std::string file = example_screen_file(32);
  Emulator painted_from_file;
  painted_from_file.write(as_displayed(without_closing_byte(file)));
  RunResult result = show(file, {});
  ASSERT_EQ(result.exit_status, 0) << result.console;
  ASSERT_TRUE(result.standard_output.starts_with(kClearFirst));
  expect_only_sgr(result.standard_output.substr(kClearFirst.size()));

  Emulator terminal;
  // A screen full of something else, in a colour, with the cursor anywhere.
  for (int row = 0; row < 25; ++row) terminal.write("\x1b[41mMüll Müll Müll\r\n");
  terminal.write("\x1b[5;30H");
  terminal.write(result.standard_output);
  for (int row = 0; row < 25; ++row) {
    SCOPED_TRACE("row " + std::to_string(row + 1));
    expect_same_row(terminal, row, painted_from_file, row);
  }
  EXPECT_EQ(terminal.cursor().row, 15);
  EXPECT_EQ(terminal.cursor().col, 0);
}

TEST(ShowRun, EveryExampleScreenFileIsPaintedWholeButItsClosingByte) {
  for (int entry = 1; entry <= 37; ++entry) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    const std::string file = example_screen_file(entry);
    for (ShowInput input : {ShowInput::file, ShowInput::standard_input}) {
      SCOPED_TRACE(input == ShowInput::file ? "FILE" : "standard input");
      for (bool inline_rows : {true, false}) {
        SCOPED_TRACE(inline_rows ? "--inline" : "cleared");
        std::vector<std::string> arguments;
        if (inline_rows) arguments.push_back("--inline");
        RunResult shown = show(file, arguments, input);
        RunResult expected = show(without_closing_byte(file), arguments);
        ASSERT_EQ(shown.exit_status, 0) << shown.console;
        // Nothing of the program's own files is left out.
        EXPECT_EQ(shown.console, "");
        EXPECT_EQ(shown.standard_output, expected.standard_output);
        EXPECT_EQ(shown.standard_output.find("\xE2\x98\xBA"), std::string::npos);
        Emulator terminal;
        terminal.write(shown.standard_output);
        Emulator painted_from_file;
        painted_from_file.write(as_displayed(without_closing_byte(file)));
        int first = 0;
        int last = 0;
        painted_rows(painted_from_file, first, last);
        for (int row = first; row <= last; ++row) {
          SCOPED_TRACE("row " + std::to_string(row + 1));
          expect_same_row(terminal, inline_rows ? row - first : row, painted_from_file, row);
        }
      }
    }
  }
}

TEST(ShowRun, OnlyTheLastByteOfTheFileIsTheClosingByte) {
  // A face anywhere else is a character of the screen; one at the very end, or before a last
  // CR LF, is the end mark.
  struct Case {
    const char* name;
    std::string file;
    bool face_shown;
  };
  const Case cases[] = {
      {"face, then text", "\x1b[2J\x01 Hallo\r\n", true},
      {"face, then two line ends", "\x1b[2JHallo\x01\r\n\r\n", true},
      {"face at the very end", "\x1b[2JHallo\x01", false},
      {"face before the last CR LF", "\x1b[2JHallo\x01\r\n", false},
      {"two faces at the end", "\x1b[2JHallo\x01\x01\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult result = show(c.file, {"--inline"});
    ASSERT_EQ(result.exit_status, 0) << result.console;
    std::string::size_type face = result.standard_output.find("\xE2\x98\xBA");
    EXPECT_EQ(face != std::string::npos, c.face_shown) << result.standard_output;
    EXPECT_NE(result.standard_output.find("Hallo"), std::string::npos);
    if (c.name == std::string("two faces at the end")) {
      EXPECT_EQ(result.standard_output.find("\xE2\x98\xBA", face + 1), std::string::npos);
    }
  }
}

TEST(ShowRun, EveryByteOfTheFileIsAGlyphButEscCrAndLf) {
  // 0x9B included: a glyph of code page 437, never the introducer of a control sequence.
  // Each byte once, 0x1A and the controls among them, on rows of 64; ESC, CR and LF left out.
  std::string file = "\x1b[2J";
  std::string expected_rows[4];
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == 0x1B || byte == '\r' || byte == '\n') continue;
    file += static_cast<char>(byte);
  }
  file += "\r\n";
  RunResult result = show(file, {"--inline"});
  ASSERT_EQ(result.exit_status, 0) << result.console;
  expect_only_sgr(result.standard_output);
  Emulator from_file;
  from_file.write(as_displayed(file));
  Emulator shown;
  shown.write(result.standard_output);
  for (int row = 0; row < 4; ++row) expect_same_row(shown, row, from_file, row);
  // The glyph of 0x01, the face that ends every screen file, and the bell's dot.
  EXPECT_NE(result.standard_output.find("\xE2\x98\xBA"), std::string::npos);
  EXPECT_NE(result.standard_output.find("\xE2\x80\xA2"), std::string::npos);
}

TEST(ShowRun, AnEmptyScreenWritesNoRow) {
  for (const std::string& file : {std::string(), std::string("\x1b[2J\x1b[41m\x1b[0m\r\n\r\n")}) {
    RunResult inline_result = show(file, {"--inline"});
    EXPECT_EQ(inline_result.exit_status, 0);
    EXPECT_EQ(inline_result.standard_output, "");
    RunResult cleared = show(file, {});
    EXPECT_EQ(cleared.exit_status, 0);
    EXPECT_EQ(cleared.standard_output, kClearFirst);
  }
}

TEST(ShowRun, ColoursAndAttributesOfTheFileArePaintedAgain) {
  // Bright colours as bold gives them, the 256 colours, direct colours, and the attributes.
  const std::string file =
      "\x1b[2J\x1b[1;33;44mA\x1b[0;93;104mB\x1b[38;5;200;48;5;17mC\x1b[0;38;2;1;2;3;48;2;250;"
      "251;252mD\x1b[0;4mE\x1b[0;7mF\x1b[0;3;5;9mG\x1b[0m \x1b[45m \x1b[0m\r\n";
  RunResult result = show(file, {"--inline"});
  ASSERT_EQ(result.exit_status, 0) << result.console;
  expect_only_sgr(result.standard_output);
  Emulator from_file;
  from_file.write(as_displayed(file));
  Emulator shown;
  shown.write(result.standard_output);
  expect_same_row(shown, 0, from_file, 0);
  EXPECT_EQ(shown.look(0, 0).foreground, 11);  // bold yellow is bright yellow
  EXPECT_EQ(shown.look(0, 8).background, 5);   // a coloured blank at the end of the row stays
}

}  // namespace
}  // namespace quimbelo::testing
