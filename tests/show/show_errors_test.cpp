// quimbelo-show's command line, its input from a file or standard input, and its failures: a
// message on standard error in the form of error(), status 2, and nothing half written.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/version.h"
#include "show/screen_input.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// Runs quimbelo-show as a process of its own in a temporary directory and compares its exit
// status, its console text and its captured standard output with exact expectations. The tests go
// through show_in, which fixes the program and leaves the streams to the caller. The screen file
// below is written to disk before the runs that read it, so a mismatch points to the arguments,
// the streams or the name under test. Expected texts spell out how bytes of code page 437 look
// once turned into UTF-8.
const std::string kScreenFile =
    "\x1b[2J\x1b[3;5H\x1b[1;37;44mHallo \x81\x94\x84\xE1\x1b[0m\r\n\x01";

// Program and arguments in the options passed are overwritten, so a caller sets only the streams.
// Relative names such as BILD.ANS are found because the run takes place in the directory given.
RunResult show_in(const TempDir& dir, std::vector<std::string> arguments, RunOptions options = {}) {
  options.program = Program::show;
  options.arguments = std::move(arguments);
  return run_program_in(dir.path(), options);
}

TEST(ShowErrors, StandardInputIsReadWithoutAFileOrForADash) {
  TempDir dir;
  dir.write("BILD.ANS", kScreenFile);
  RunResult from_file = show_in(dir, {"--inline", "BILD.ANS"});
  ASSERT_EQ(from_file.exit_status, 0);
  // The file holds the bytes 0x81 0x94 0x84 0xE1; finding the umlauts and the sharp s shows they
  // were converted, not passed through.
  EXPECT_NE(from_file.standard_output.find("Hallo üöäß"), std::string::npos);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--inline"}, std::vector<std::string>{"--inline", "-"},
        std::vector<std::string>{"--", "-", "--inline"}}) {
    SCOPED_TRACE(arguments.back());
    RunOptions options;
    options.standard_input = dir.file("BILD.ANS");
    RunResult from_input = show_in(dir, arguments, options);
    // Only the third list begins with "--". It must fail, so it skips the comparison with the
    // output from the file.
    if (arguments.front() == "--") {
      // After "--" the dash is the file, and "--inline" a second file.
      EXPECT_EQ(from_input.exit_status, 2);
      EXPECT_EQ(from_input.console, "quimbelo-show: --inline: one file at most\n");
      continue;
    }
    EXPECT_EQ(from_input.exit_status, 0);
    EXPECT_EQ(from_input.standard_output, from_file.standard_output);
  }
}

TEST(ShowErrors, FailuresNameTheirCauseAndGiveStatusTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // Where the program's output goes; it also decides whether there is any output to check
    // afterwards.
    StandardOutput standard_output;
    std::string message;
  };
  // Messages are compared whole, prefix and line end included. In a name, ESC becomes U+2190, BEL
  // U+2022 and 0x9B U+00A2.
  const Case cases[] = {
      {"missing file",
       {"FEHLT.ANS"},
       StandardOutput::captured,
       "quimbelo-show: FEHLT.ANS: No such file or directory\n"},
      // The name's ESC and BEL show as the banner shows them, not as controls.
      {"control bytes in the name",
       {"F\x1b]0;x\aX.ANS"},
       StandardOutput::captured,
       "quimbelo-show: F\u2190]0;x\u2022X.ANS: No such file or directory\n"},
      // 0x9B is the glyph of code page 437, never an 8-bit CSI on the terminal.
      {"an 8-bit CSI in the name",
       {"F\x9b"
        "2JX.ANS"},
       StandardOutput::captured,
       "quimbelo-show: F\u00A22JX.ANS: No such file or directory\n"},
      {"a directory",
       {"--inline", "ordner"},
       StandardOutput::captured,
       "quimbelo-show: ordner: Is a directory\n"},
      {"two files",
       {"BILD.ANS", "BILD.ANS"},
       StandardOutput::captured,
       "quimbelo-show: BILD.ANS: one file at most\n"},
      {"unknown option",
       {"--raw", "BILD.ANS"},
       StandardOutput::captured,
       "quimbelo-show: --raw: unknown option\n"},
      {"--help beside a file",
       {"--help", "BILD.ANS"},
       StandardOutput::captured,
       "quimbelo-show: --help: unknown option\n"},
      {"full disk",
       {"--inline", "BILD.ANS"},
       StandardOutput::dev_full,
       "quimbelo-show: standard output: No space left on device\n"},
      {"closed pipe",
       {"BILD.ANS"},
       StandardOutput::closed_pipe,
       "quimbelo-show: standard output: Broken pipe\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("BILD.ANS", kScreenFile);
    // Without this directory the "a directory" case would report a missing file instead.
    ASSERT_EQ(mkdir(dir.file("ordner").c_str(), 0755), 0);
    RunOptions options;
    options.standard_output = c.standard_output;
    RunResult result = show_in(dir, c.arguments, options);
    // Writing to a closed pipe raises SIGPIPE, which kills a process by default; signal 0 shows
    // that the program lived on to report the error itself.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.console, c.message);
    if (c.standard_output == StandardOutput::captured) {
      EXPECT_EQ(result.standard_output, "");
    }
    EXPECT_EQ(dir.read("BILD.ANS"), kScreenFile);
  }
}

TEST(ShowErrors, TheLineOfWhatWasLeftOutShowsTheNameAsGlyphs) {
  TempDir dir;
  // The literal is split after 0x9B because a hex escape takes in every hex digit that follows,
  // here the 3 and the 1.
  const std::string name =
      "B\x1b[2J\x9b"
      "31mILD.ANS";
  // Two sequences and one string, but a count of 1: the clearing paints, and the title goes as one
  // piece together with its closing ESC and backslash.
  dir.write(name, "\x1b[2JHallo\x1b]0;Titel\x1b\\\r\n");
  RunResult result = show_in(dir, {"--inline", name});
  // Leaving something out is told on the console but is no failure.
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.console,
            "quimbelo-show: B\u2190[2J\u00A2"
            "31mILD.ANS: left out 1 escape sequence that does not "
            "paint\n");
}

TEST(ShowErrors, HelpAndVersionAlone) {
  TempDir dir;
  RunResult help = show_in(dir, {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_TRUE(help.standard_output.starts_with("Usage: quimbelo-show [--inline] [FILE]\n"));
  // The bound the help names is the one the program holds to.
  EXPECT_NE(help.standard_output.find(std::to_string(kScreenFileMaximum) + " bytes"),
            std::string::npos);
  RunResult version = show_in(dir, {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  // The line end belongs to the match: without it, a longer version that merely begins the same
  // would pass.
  EXPECT_TRUE(version.standard_output.starts_with("quimbelo-show " QUIMBELO_VERSION "\n"));
  // The help text is held to the same rule as a picture: output that cannot be written gives
  // status 2.
  RunOptions full;
  full.standard_output = StandardOutput::dev_full;
  RunResult failed = show_in(dir, {"--help"}, full);
  EXPECT_EQ(failed.exit_status, 2);
  EXPECT_EQ(failed.console, "quimbelo-show: standard output: No space left on device\n");
}

}  // namespace
}  // namespace quimbelo::testing
