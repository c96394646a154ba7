// quimbelo-show against the terminal emulator of the tests: what it writes paints the cells that
// the screen file itself paints, inline after other output or on a cleared screen, and nothing
// the file's sequences would do to a terminal gets through.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show/emulator.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

const std::string kClearFirst = "\x1b[0m\x1b[H\x1b[2J";

// The screen file of entry 32 of the example, as quimbelo writes it from the example settings.
std::string example_screen_file() {
  const std::string list = read_file(std::string(QUIMBELO_SOURCE_DIR) + "/example/QUIMBELO.TX");
  std::size_t start = 0;
  for (int line = 1; line < 32; ++line) start = list.find("\r\n", start) + 2;
  const std::string entry = list.substr(start, list.find("\r\n", start) - start + 2);
  TempDir dir;
  dir.write("QUIMBELO.CFG", read_file(std::string(QUIMBELO_SOURCE_DIR) + "/example/QUIMBELO.CFG"));
  dir.write("QUIMBELO.TX", entry);
  RunResult run = run_program_in(dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.standard_output;
  return dir.read("BILD.ANS");
}

RunResult show(const std::string& screen_file, std::vector<std::string> arguments) {
  TempDir dir;
  dir.write("BILD.ANS", screen_file);
  RunOptions options;
  options.program = Program::show;
  options.arguments = std::move(arguments);
  options.arguments.push_back("BILD.ANS");
  return run_program_in(dir.path(), options);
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

// Every byte is a glyph in UTF-8, CR, LF, or part of an SGR sequence: no other control, no C1
// control in UTF-8 (0xC2 0x80 to 0xC2 0x9F), no sequence that changes more than the colours.
void expect_only_sgr(const std::string& output) {
  for (std::size_t i = 0; i < output.size(); ++i) {
    auto byte = static_cast<unsigned char>(output[i]);
    if (byte == 0x1B) {
      std::size_t end = i + 1;
      ASSERT_TRUE(end < output.size() && output[end] == '[') << "at " << i;
      ++end;
      while (end < output.size() &&
             (std::isdigit(static_cast<unsigned char>(output[end])) || output[end] == ';')) {
        ++end;
      }
      ASSERT_TRUE(end < output.size() && output[end] == 'm')
          << "a sequence other than SGR at " << i << ": " << output.substr(i, 12);
      i = end;
    } else if (byte < 0x20 || byte == 0x7F) {
      ASSERT_TRUE(byte == '\r' || byte == '\n') << "control byte " << int{byte} << " at " << i;
    } else if (byte == 0xC2 && i + 1 < output.size()) {
      auto next = static_cast<unsigned char>(output[i + 1]);
      ASSERT_FALSE(next >= 0x80 && next <= 0x9F) << "a C1 control at " << i;
    }
  }
}

TEST(ShowRun, InlineRowsPaintTheScreenFilesRowsAfterTheOutputBefore) {
  const std::string file = example_screen_file();
  Emulator painted_from_file;
  painted_from_file.write(as_displayed(file));
  int first = 0;
  int last = 0;
  painted_rows(painted_from_file, first, last);
  // The frame begins on row 3; the Ctrl-A that ends the file stands on row 17.
  ASSERT_EQ(first, 2);
  ASSERT_EQ(last, 16);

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
  const std::string file = example_screen_file();
  Emulator painted_from_file;
  painted_from_file.write(as_displayed(file));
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
  EXPECT_EQ(terminal.cursor().row, 17);
  EXPECT_EQ(terminal.cursor().col, 0);
}

TEST(ShowRun, SequencesThatWouldChangeTheTerminalStayInThePainting) {
  struct Case {
    const char* name;
    std::string sequence;
  };
  const Case cases[] = {
      {"window title", "\x1b]0;Falle\x1b\\"},
      {"icon name", "\x1b]1;Falle\x1b\\"},
      {"alternate screen", "\x1b[?1049h"},
      {"hidden cursor", "\x1b[?25l"},
      {"mouse reports", "\x1b[?1000h"},
      {"bracketed paste", "\x1b[?2004h"},
      {"cursor save",
       "\x1b"
       "7"},
      {"cursor save, ANSI.SYS form", "\x1b[s"},
      {"status report query", "\x1b[6n"},
      {"device attributes query", "\x1b[c"},
      {"device control string", "\x1bP1$qm\x1b\\"},
      {"scroll region", "\x1b[2;5r"},
      {"insert mode", "\x1b[4h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = "\x1b[2J\x1b[31mvorher" + c.sequence + "nachher\x1b[0m\r\n";
    for (bool inline_rows : {true, false}) {
      SCOPED_TRACE(inline_rows ? "--inline" : "cleared");
      RunResult result = show(
          file, inline_rows ? std::vector<std::string>{"--inline"} : std::vector<std::string>{});
      ASSERT_EQ(result.exit_status, 0) << result.console;
      std::string output = result.standard_output;
      if (!inline_rows) {
        ASSERT_TRUE(output.starts_with(kClearFirst));
        output.erase(0, kClearFirst.size());
      }
      expect_only_sgr(output);
      EXPECT_EQ(output.find("Falle"), std::string::npos);
      Emulator terminal;
      terminal.write(result.standard_output);
      EXPECT_TRUE(terminal.properties_set().empty());
      // What the sequence did to the painting (a cursor moved by a scroll region) shows, as it
      // would on the display program's screen.
      Emulator from_file;
      from_file.write(as_displayed(file));
      expect_same_row(terminal, 0, from_file, 0);
      EXPECT_NE(terminal.text(0).find("nachher"), std::string::npos);
      EXPECT_EQ(terminal.look(0, 0).foreground, 1);
    }
  }
}

TEST(ShowRun, EveryByteOfTheFileIsAGlyphButEscCrAndLf) {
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
