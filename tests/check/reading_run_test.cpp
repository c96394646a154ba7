// How the built checker reads QUIMBELO.CFG: once, so that every finding tells of the same
// version of the file, whatever changes it during the check; a file too large for that is
// said to be.

#include <gtest/gtest.h>

#include <string>

#include "check/check_runs.h"
#include "support/system_call_trace.h"

namespace quimbelo::testing {
namespace {

TEST(CheckReading, TheSettingsAreOpenedOnceForAllFindings) {
  if (!strace_usable()) GTEST_SKIP() << "strace is not installed or may not trace here";
  TempDir dir;
  dir.write("QUIMBELO.CFG", kCleanSettings);
  dir.write("QUIMBELO.TX", kCleanEntry + "\r\n");
  RunOptions options;
  options.program = Program::checker;
  int opens = 0;
  for (const SystemCall& call : trace_run(dir.path(), options)) {
    if (call.name == "openat" && call.line.find("\"QUIMBELO.CFG\"") != std::string::npos) {
      ++opens;
    }
  }
  EXPECT_EQ(opens, 1);
}

TEST(CheckReading, ALargeFileIsReadOnceOrSaidToBeTooLarge) {
  struct Case {
    const char* name;
    std::string settings;
    int status;
    std::string standard_output;
    std::string console;
  };
  const std::string notes(3 << 20, 'n');  // past all that the check holds of a file
  const Case cases[] = {
      // Only the lines after the fifth go past what is held: they are read once, on from there.
      {"long notes after the five lines", kCleanSettings + notes + "\r\n", 1,
       "QUIMBELO.CFG:6: warning: line 6 is not read, and the next run drops it\n" +
           summary(1, 1, "1 finding in QUIMBELO.CFG"),
       ""},
      // The run's reading of the values goes past what is held, and the lines would have to
      // be read there a second time.
      {"a name longer than all that is held", notes + "\r\n2\r\n1\r\nBILD.ANS\r\n\r\n", 2, "",
       "quimbelo-check: QUIMBELO.CFG: File too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("QUIMBELO.CFG", c.settings);
    dir.write("QUIMBELO.TX", kCleanEntry + "\r\n");
    RunResult result = run_checker(dir.path());
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.standard_output, c.standard_output);
    EXPECT_EQ(result.console, c.console);
  }
}

}  // namespace
}  // namespace quimbelo::testing
