// The whole program, started as a process in a directory of real files.

#include <gtest/gtest.h>

#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

TEST(ProgramRun, CompleteRunUnderATerminalShowsTheBannerAndExitsZero) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", "Anna\r\n2\r\n1\r\nBILD.ANS\r\n\r\n");
  dir.write("QUIMBELO.TX", "a$2b$3c$4d$5e$6f\r\n");
  TerminalRun run(dir.path());
  EXPECT_EQ(run.wait_exit(), 0);
  // The terminal's own output processing turns each LF into CR LF.
  EXPECT_NE(run.shown().find("   ZOT-Quimbelo / V. 0.9\r\r\n"), std::string::npos) << run.shown();
  EXPECT_NE(run.shown().find("   BILD.ANS\r\r\n"), std::string::npos);
  EXPECT_EQ(run.standard_output(), "");
}

TEST(ProgramRun, MissingEntryListGivesTheReportAndStatusTwo) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", "Anna\r\n");
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.standard_output, "Runtime error 002 at 0000:0201.\r\n");
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), "Anna\r\n");
}

}  // namespace
}  // namespace quimbelo::testing
