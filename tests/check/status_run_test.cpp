// The exit status of the built checker and what it says on standard error: 0 without findings,
// 1 with findings, 2 when a file cannot be read or the command line is wrong; -C DIR, --help
// and --version.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "check/check_runs.h"
#include "platform/version.h"

namespace quimbelo::testing {
namespace {

// Starts the built checker in fresh temporary directories and compares its exit status and what it
// prints with expected texts. A test lays down the QUIMBELO.CFG and QUIMBELO.TX it needs, runs the
// program through run_checker, or through run_program_in where RunOptions has to choose the user
// or the output, and reads the RunResult. No state passes from one test to the next, so their
// order does not matter. Messages are compared as whole strings, so a change of the checker's
// wording has to be made here as well.
TEST(CheckStatus, AFileThatCannotBeReadGivesTwoAndSaysWhy) {
  struct Case {
    const char* name;
    bool list;
    bool settings;
    const char* message;
  };
  const Case cases[] = {
      {"no list", false, true, "quimbelo-check: QUIMBELO.TX: No such file or directory\n"},
      {"no settings", true, false, "quimbelo-check: QUIMBELO.CFG: No such file or directory\n"},
      // A run stops at the list first.
      {"neither", false, false, "quimbelo-check: QUIMBELO.TX: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A directory for each case, so that a file written for the case before cannot stand in for
    // one that this case leaves out.
    TempDir dir;
    if (c.list) dir.write("QUIMBELO.TX", kCleanEntry + "\r\n");
    if (c.settings) dir.write("QUIMBELO.CFG", kCleanSettings);
    RunResult result = run_checker(dir.path());
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.console, c.message);
    EXPECT_EQ(result.standard_output, "");
  }
}

TEST(CheckStatus, ADirectoryOrAClosedFileCannotBeRead) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", kCleanSettings);
  // Linux lets a directory be opened for reading and fails the read with EISDIR, so a check of the
  // open alone would not notice this one.
  ASSERT_EQ(mkdir(dir.file("QUIMBELO.TX").c_str(), 0755), 0);
  RunResult result = run_checker(dir.path());
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.console, "quimbelo-check: QUIMBELO.TX: Is a directory\n");

  TempDir closed;
  closed.write("QUIMBELO.TX", kCleanEntry + "\r\n");
  closed.write("QUIMBELO.CFG", kCleanSettings);
  // Only the settings are closed: the list is looked at first, so it has to stay readable for the
  // message to name QUIMBELO.CFG.
  ASSERT_EQ(chmod(closed.file("QUIMBELO.CFG").c_str(), 0), 0);
  closed.open_to_everyone();
  RunOptions options;
  options.program = Program::checker;
  // Root reads a file of mode 0 all the same, so a test run by root would meet no error without
  // this.
  options.unprivileged = true;
  result = run_program_in(closed.path(), options);
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.console, "quimbelo-check: QUIMBELO.CFG: Permission denied\n");
}

TEST(CheckStatus, DashCChecksTheFilesOfThatDirectory) {
  TempDir inputs;
  inputs.write("QUIMBELO.CFG", kCleanSettings);
  inputs.write("QUIMBELO.TX", kCleanEntry + "\r\n\r\n" + kCleanEntry + "\r\n");
  RunResult in_place = run_checker(inputs.path());
  TempDir elsewhere;
  // The current directory is empty here: were -C ignored, the run would find no list and end with
  // 2.
  RunResult from_elsewhere = run_checker(elsewhere.path(), {"-C", inputs.path()});
  EXPECT_EQ(from_elsewhere.exit_status, 1);
  EXPECT_EQ(from_elsewhere.standard_output, in_place.standard_output);
  // Two empty or equally wrong outputs would pass the comparison above; this finding, on the empty
  // second line of the list, shows that the files were really checked.
  EXPECT_NE(from_elsewhere.standard_output.find("QUIMBELO.TX:2: warning: an empty line"),
            std::string::npos)
      << from_elsewhere.standard_output;

  RunResult missing = run_checker(elsewhere.path(), {"-C", inputs.file("missing")});
  EXPECT_EQ(missing.exit_status, 2);
  EXPECT_EQ(missing.console,
            "quimbelo-check: " + inputs.file("missing") + ": No such file or directory\n");
}

// Bytes of a name that a terminal would act on show as their glyphs, as on the screen: ESC as
// U+2190, LF as U+25D9, 0x9B (an 8-bit CSI elsewhere) as U+00A2.
TEST(CheckStatus, ANameInAMessageShowsItsControlBytesAsGlyphs) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", kCleanSettings);
  dir.write("QUIMBELO.TX", kCleanEntry + "\r\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The literals are split after \x9B and \xA2 because a hex escape takes in every hex digit that
  // follows: the 2 of "2J" would become part of the byte. The LF at the end of the first name
  // becomes a glyph too, so the message stays one line.
  const Case cases[] = {
      {{"-C", dir.file("fehlt\x1B[2J\n")},
       "quimbelo-check: " + dir.file("fehlt\xE2\x86\x90[2J\xE2\x97\x99") +
           ": No such file or directory\n"},
      {{"--\x1B[2J"}, "quimbelo-check: --\xE2\x86\x90[2J: unknown argument (see --help)\n"},
      {{"-C", dir.file("fehlt\x9B"
                       "2J")},
       "quimbelo-check: " +
           dir.file("fehlt\xC2\xA2"
                    "2J") +
           ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    // The last argument tells the cases apart; the first is -C in two of them.
    SCOPED_TRACE(c.arguments.back());
    RunResult result = run_checker(dir.path(), c.arguments);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.console, c.message);
  }
}

TEST(CheckStatus, AWrongCommandLineGivesTwoAndNamesTheArgument) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // The message names the value where one is given and wrong, and the option where its value is
  // absent. 0 and 32768 stand just outside the range at either end; 3x starts with a valid number,
  // so it has to be refused for what follows the 3.
  const Case cases[] = {
      {{"--check"}, "quimbelo-check: --check: unknown argument (see --help)\n"},
      {{"-C"}, "quimbelo-check: -C: -C needs a directory (see --help)\n"},
      {{"--show"}, "quimbelo-check: --show: --show needs an entry number (see --help)\n"},
      {{"--show", "0"},
       "quimbelo-check: 0: --show takes an entry number from 1 to 32767 (see --help)\n"},
      {{"--show", "32768"},
       "quimbelo-check: 32768: --show takes an entry number from 1 to 32767 (see --help)\n"},
      {{"--show", "3x"},
       "quimbelo-check: 3x: --show takes an entry number from 1 to 32767 (see --help)\n"},
      {{"--raw"}, "quimbelo-check: --raw: --raw goes with --show N (see --help)\n"},
  };
  // Both files are clean, so a run that let the argument pass would end with 0.
  TempDir dir;
  dir.write("QUIMBELO.CFG", kCleanSettings);
  dir.write("QUIMBELO.TX", kCleanEntry + "\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    RunResult result = run_checker(dir.path(), c.arguments);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.console, c.message);
    EXPECT_EQ(result.standard_output, "");
  }
}

TEST(CheckStatus, HelpAndVersionAnswerWithoutLookingAtTheFiles) {
  TempDir dir;  // no input files at all
  RunResult help = run_checker(dir.path(), {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_TRUE(help.standard_output.starts_with("Usage: quimbelo-check [-C DIR] [--summary]\n"))
      << help.standard_output;
  EXPECT_NE(help.standard_output.find("--show N"), std::string::npos);
  RunResult version = run_checker(dir.path(), {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.standard_output, "quimbelo-check " QUIMBELO_VERSION
                                     "\n"
                                     "Copyright (c) 2026 the quimbelo authors\n"
                                     "MIT licence: free to use, copy, change and pass on; no "
                                     "warranty.\n");
  // The sum is empty only if both runs left standard error empty.
  EXPECT_EQ(help.console + version.console, "");

  RunOptions full;
  full.program = Program::checker;
  full.arguments = {"--version"};
  // Writes to /dev/full fail with ENOSPC. Buffered output may meet that error only when it is
  // flushed, so the checker has to look at the result of the flush too, or it would end with 0
  // although its text is lost.
  full.standard_output = StandardOutput::dev_full;
  RunResult failed = run_program_in(dir.path(), full);
  EXPECT_EQ(failed.exit_status, 2);
  EXPECT_EQ(failed.console, "quimbelo-check: standard output: No space left on device\n");
}

}  // namespace
}  // namespace quimbelo::testing
