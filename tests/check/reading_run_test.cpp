// How the built checker reads its files: QUIMBELO.CFG once, so that every finding tells of the
// same version of the file, whatever changes it during the check (a file too large for that is
// said to be), and the lines of QUIMBELO.TX measured alike wherever the blocks of 64 KiB fall.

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

// A clean entry of exactly length bytes before its line end: six texts of at most 41 bytes.
std::string entry_of_length(std::size_t length) {
  const std::size_t bytes = length - 10;  // the markers $2 to $6 take 10
  std::string line;
  for (std::size_t k = 0; k < 6; ++k) {
    if (k > 0) line += "$" + std::to_string(k + 1);
    line += std::string(bytes / 6 + (k < bytes % 6 ? 1 : 0), static_cast<char>('a' + k));
  }
  return line;
}

// Entries of 250 bytes, with a first line that is shift bytes longer, up to a line of 255 bytes
// whose CR stands at offset 65535 less shift; then entries to past 128 KiB.
std::string list_with_line_end_near_the_block(std::size_t shift) {
  std::string list = entry_of_length(100 + shift) + "\r\n";
  const std::size_t cr_offset = 65535 - shift;
  while (list.size() + 252 + 257 <= cr_offset) list += entry_of_length(250) + "\r\n";
  list += entry_of_length(cr_offset - 255 - list.size() - 2) + "\r\n";
  list += entry_of_length(255) + "\r\n";
  EXPECT_EQ(list.size(), cr_offset + 2);
  while (list.size() < 140000) list += entry_of_length(250) + "\r\n";
  return list;
}

// The second block of the list overwrites the first in the reading's buffer: a line of 255
// bytes whose CR LF straddles the boundary is still 255 bytes.
TEST(CheckReading, ALineEndAcrossTheBlockBoundaryIsMeasuredAsAnyOther) {
  for (std::size_t shift : {0u, 1u}) {
    SCOPED_TRACE(shift == 0 ? "CR ends the first block" : "CR LF ends the first block");
    const std::string list = list_with_line_end_near_the_block(shift);
    ASSERT_EQ(list.substr(65535 - shift, 2), "\r\n");
    TempDir dir;
    dir.write("QUIMBELO.CFG", kCleanSettings);
    dir.write("QUIMBELO.TX", list);
    RunResult result = run_checker(dir.path());
    int entries = 0;
    for (std::size_t at = list.find("\r\n"); at != std::string::npos;
         at = list.find("\r\n", at + 2)) {
      ++entries;
    }
    EXPECT_EQ(result.standard_output, summary(entries, 0));
    EXPECT_EQ(result.exit_status, 0);
  }
}

}  // namespace
}  // namespace quimbelo::testing
