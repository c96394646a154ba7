// The error report of a failed run: 33 bytes on standard output, never on the console, and
// the error number as the exit status.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "input/check_locations.h"
#include "screen/check_locations.h"
#include "support/expected_output.h"
#include "support/program_runner.h"
#include "support/run_inputs.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

std::string terminal_banner(const std::string& output_path) {
  return kLine1 + kClear + banner_lines(output_path) + kDefaultRendition;
}

TEST(ErrorReport, ShowsTheNumberInThreeDigitsAndTheFailingCheck) {
  struct Case {
    const char* name;
    std::string settings;  // empty for no QUIMBELO.CFG
    mode_t entries_mode;   // 0 for no QUIMBELO.TX; write-only runs as an ordinary user
    std::string ra;
    long file_size_limit;  // 0 for none
    int error;
    uint16_t location;
    std::string diagnostic;  // the last line on standard error: the file and the cause
  };
  const Case cases[] = {
      {"missing entry list", kSettings, 0, "", 0, 2, kCheckCountOpen,
       expected_diagnostic("QUIMBELO.TX", "No such file or directory")},
      {"unreadable entry list", kSettings, 0200, "", 0, 5, kCheckCountOpen,
       expected_diagnostic("QUIMBELO.TX", "Permission denied")},
      {"invalid number", "Anna\r\n2\r\n1x\r\nBILD.ANS\r\n\r\n", 0644, "", 0, 106,
       kCheckSettingsReadReturnMarker,
       expected_diagnostic("QUIMBELO.CFG", "Invalid number where line 3 is read")},
      {"missing output directory", kSettings, 0644, "fehlt/", 0, 3, kCheckScreenCreate,
       expected_diagnostic("fehlt/BILD.ANS", "No such file or directory")},
      // Bytes of the name that a terminal would act on show as their glyphs, as in the banner:
      // ESC as U+2190, BEL as U+2022, LF as U+25D9, and 0x9B (an 8-bit CSI elsewhere) as its
      // code page 437 glyph U+00A2.
      {"control bytes in the screen file's path", kSettings, 0644,
       "fehlt\x1B[2J\x07\n\x9B"
       "2J/",
       0, 3, kCheckScreenCreate,
       expected_diagnostic("fehlt\xE2\x86\x90[2J\xE2\x80\xA2\xE2\x97\x99\xC2\xA2"
                           "2J/BILD.ANS",
                           "No such file or directory")},
      // Hexadecimal letters in the location: the write-back is cut at its close.
      {"write-back cut short", kSettings, 0644, "", 10, 101, kCheckSettingsCloseWrite,
       expected_diagnostic("QUIMBELO.CFG", "No space left on device")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.settings.empty()) dir.write("QUIMBELO.CFG", c.settings);
    RunOptions options;
    if (c.entries_mode != 0) {
      dir.write("QUIMBELO.TX", kEntryList);
      ASSERT_EQ(chmod(dir.file("QUIMBELO.TX").c_str(), c.entries_mode), 0);
    }
    if (c.entries_mode == 0200) {
      dir.open_to_everyone();
      options.unprivileged = true;
    }
    options.environment = {"RA=" + c.ra};
    if (c.file_size_limit != 0) options.file_size_limit = c.file_size_limit;
    RunResult result = run_program_in(dir.path(), options);
    const std::string expected = expected_report(c.error, c.location);
    ASSERT_EQ(expected.size(), 33u);
    EXPECT_EQ(result.standard_output, expected);
    EXPECT_EQ(result.exit_status, c.error);
    // The report is standard output's alone; standard error gets the diagnostic and nothing
    // of the console, as the run has no terminal.
    EXPECT_EQ(result.console, c.diagnostic);
  }
}

TEST(ErrorReport, StandardOutputInAFileGetsOnlyTheReport) {
  struct Case {
    const char* name;
    std::string ra;
    int status;
    std::string output;
    std::string diagnostic;  // on standard error, the terminal here
  };
  const Case cases[] = {
      {"complete run", "", 0, "", ""},
      // The banner shows the path, then the screen file cannot be created.
      {"missing output directory", "fehlt/", 3, expected_report(3, kCheckScreenCreate),
       expected_diagnostic("fehlt/BILD.ANS", "No such file or directory", true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TempDir elsewhere;
    dir.write("QUIMBELO.CFG", kSettings);
    dir.write("QUIMBELO.TX", kEntryList);
    RunOptions options;
    options.environment = {"RA=" + c.ra};
    options.standard_output = StandardOutput::file;
    options.output_file = elsewhere.file("ausgabe.txt");
    TerminalRun run(dir.path(), options);
    EXPECT_EQ(run.wait_exit(), c.status);
    // The banner still reaches the screen, whole.
    EXPECT_EQ(run.shown(), terminal_banner(c.ra + "BILD.ANS") + c.diagnostic);
    EXPECT_EQ(elsewhere.read("ausgabe.txt"), c.output);
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
  }
}

TEST(ErrorReport, FailureBeforeTheBannerLeavesTheScreenAndGivesOnlyTheReport) {
  TempDir dir;
  TempDir elsewhere;
  dir.write("QUIMBELO.TX", kEntryList);
  RunOptions options;
  options.standard_output = StandardOutput::file;
  options.output_file = elsewhere.file("ausgabe.txt");
  TerminalRun run(dir.path(), options);
  EXPECT_EQ(run.wait_exit(), 2);
  // Nothing of the program's own on the screen: only the diagnostic on standard error.
  EXPECT_EQ(run.shown(), expected_diagnostic("QUIMBELO.CFG", "No such file or directory", true));
  EXPECT_EQ(elsewhere.read("ausgabe.txt"), expected_report(2, kCheckSettingsOpen));
}

}  // namespace
}  // namespace quimbelo::testing
