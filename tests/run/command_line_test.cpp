// --help and --version, each the only argument: an answer on standard output and status 0,
// with no file touched and nothing on the terminal, whether or not the input files are there.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/version.h"
#include "support/expected_output.h"
#include "support/program_runner.h"
#include "support/run_inputs.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// A small table of requests drives both tests. The first runs each request on a terminal, with and
// without the input files, and compares the answer and the directory; the second gives it a
// standard output that takes no bytes and expects a failure status and a diagnostic. Every run
// starts in its own temporary directory, so one case cannot affect the next.
struct RequestCase {
  const char* argument;
  // Must match from the first byte, so nothing may be printed ahead of it.
  const char* answer_begins;
  // May stand anywhere in the answer.
  const char* answer_holds;
};

const RequestCase kRequests[] = {
    {"--help", "Usage: quimbelo [--help | --version]\n", "quimbelo(5)"},
    {"--version", "quimbelo " QUIMBELO_VERSION "\n",
     "Copyright (c) 2026 the quimbelo authors\nMIT licence"},
};

TEST(CommandLine, RequestAnswersOnStandardOutputAndTouchesNothing) {
  for (const RequestCase& c : kRequests) {
    for (bool with_files : {true, false}) {
      SCOPED_TRACE(std::string(c.argument) + (with_files ? " with the files" : " without them"));
      TempDir dir;
      if (with_files) {
        dir.write("QUIMBELO.CFG", kSettings);
        dir.write("QUIMBELO.TX", kEntryList);
      }
      // Taken after the writes above; without the files the set is empty, so a created file shows
      // too.
      const std::set<std::string> names_before = dir.names();
      RunOptions options;
      options.arguments = {c.argument};
      TerminalRun run(dir.path(), options);
      EXPECT_EQ(run.wait_exit(), 0);
      EXPECT_EQ(run.shown(), "");
      const std::string answer = run.standard_output();
      EXPECT_TRUE(answer.starts_with(c.answer_begins)) << answer;
      EXPECT_NE(answer.find(c.answer_holds), std::string::npos) << answer;
      EXPECT_EQ(answer.find('\r'), std::string::npos) << "Unix line ends on standard output";
      EXPECT_EQ(dir.names(), names_before);
      if (with_files) {
        // The names alone would not reveal a write-back, which keeps the file's name.
        EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettings);
      }
    }
  }
}

TEST(CommandLine, AnswerThatStandardOutputCannotTakeEndsWithTheErrorNumber) {
  for (const RequestCase& c : kRequests) {
    SCOPED_TRACE(c.argument);
    TempDir dir;
    RunOptions options;
    options.arguments = {c.argument};
    // Writes to /dev/full fail with ENOSPC, the cause named in the diagnostic below.
    options.standard_output = StandardOutput::dev_full;
    RunResult result = run_program_in(dir.path(), options);
    EXPECT_EQ(result.exit_status, 101);
    EXPECT_EQ(result.console, expected_diagnostic("standard output", "No space left on device"));
    EXPECT_TRUE(dir.names().empty());
  }
}

}  // namespace
}  // namespace quimbelo::testing
