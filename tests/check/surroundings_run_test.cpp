// Findings that depend on more than the two files: RA, who may write where, and the length of
// the list; and the statuses that the error findings foretell, beside those of real runs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "check/check_runs.h"

namespace quimbelo::testing {
namespace {

// RA goes before the file name just as it stands: "ansi" and "BILD.ANS" give "ansiBILD.ANS", while
// "ansi/" leads into the directory. The directory is made first because the warning speaks of one
// that exists.
TEST(CheckSurroundings, RaWithoutItsSlashBesideADirectory) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("ansi").c_str(), 0755), 0);
  dir.write("QUIMBELO.CFG", kCleanSettings);
  dir.write("QUIMBELO.TX", kCleanEntry + "\r\n");
  RunResult without = run_checker(dir.path(), {}, {"RA=ansi"});
  EXPECT_EQ(without.exit_status, 1);
  EXPECT_EQ(without.standard_output,
            "RA: warning: RA is \"ansi\" without a trailing /, so the screen file goes to "
            "\"ansiBILD.ANS\", beside that directory rather than into it\n" +
                summary(1, 1, "1 finding about RA"));
  RunResult with = run_checker(dir.path(), {}, {"RA=ansi/"});
  EXPECT_EQ(with.exit_status, 0);
  EXPECT_EQ(with.standard_output, summary(1, 0));
  // Only the exact upper-case name counts, as for the run.
  RunResult lower = run_checker(dir.path(), {}, {"ra=ansi"});
  EXPECT_EQ(lower.standard_output, summary(1, 0));
}

TEST(CheckSurroundings, AUserWhoMayNotWriteTheScreenFileOrTheSettings) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("out").c_str(), 0755), 0);
  dir.write("QUIMBELO.CFG", "Anna\r\n2\r\n1\r\nBILD.ANS\r\nout/\r\n");
  dir.write("QUIMBELO.TX", kCleanEntry + "\r\n");
  // A test user other than root owns these files, so the write bits have to go; a run as root
  // relies on root's ownership instead. Mode 0444 still lets the settings be read, so the checker
  // gets as far as its findings and ends with 1, not 2.
  if (!running_as_root()) {
    ASSERT_EQ(chmod(dir.file("out").c_str(), 0555), 0);
    ASSERT_EQ(chmod(dir.file("QUIMBELO.CFG").c_str(), 0444), 0);
  }
  dir.open_to_everyone();
  RunOptions options;
  options.program = Program::checker;
  options.unprivileged = true;
  RunResult result = run_program_in(dir.path(), options);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_output,
            "QUIMBELO.CFG:5: error: the screen file \"out/BILD.ANS\" cannot be created: "
            "Permission denied, so the run stops with status 5 after its banner\n"
            "QUIMBELO.CFG: error: the run cannot write the file back: Permission denied, so it "
            "stops with status 5 before it writes anything\n" +
                summary(1, 2, "2 findings in QUIMBELO.CFG"));
}

TEST(CheckSurroundings, TheErrorsForetellTheStatusOfARealRun) {
  struct Case {
    const char* name;
    std::string settings;
    int status;
  };
  const Case cases[] = {
      {"a missing directory", "Anna\r\n2\r\n1\r\nBILD.ANS\r\nfehlt/\r\n", 3},
      {"letters for the number", "Anna\r\n2\r\neins\r\nBILD.ANS\r\n\r\n", 106},
      {"an empty line 3 before the file name", "Anna\r\n2\r\n\r\nBILD.ANS\r\n\r\n", 106},
      {"the screen file is a directory", "Anna\r\n2\r\n1\r\nBILD.ANS\r\n\r\n", 5},
  };
  // The checker goes before the real run, since a run may write the settings back and both have to
  // judge the same file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("QUIMBELO.CFG", c.settings);
    dir.write("QUIMBELO.TX", kCleanEntry + "\r\n");
    // The settings of this case name a screen file that could be written; the directory of the
    // same name is what stops the run. The status picks the case, so another case with status 5
    // would get this directory too.
    if (c.status == 5) {
      ASSERT_EQ(mkdir(dir.file("BILD.ANS").c_str(), 0755), 0);
    }
    RunResult check = run_checker(dir.path());
    EXPECT_EQ(check.exit_status, 1);
    const std::string foretold = "status " + std::to_string(c.status);
    EXPECT_NE(check.standard_output.find(foretold), std::string::npos) << check.standard_output;
    EXPECT_NE(check.standard_output.find(": error: "), std::string::npos);
    RunResult run = run_program_in(dir.path());
    EXPECT_EQ(run.exit_status, c.status);
  }
}

TEST(CheckSurroundings, MoreEntriesThanARunCanChoose) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", kCleanSettings);
  std::string list;
  for (int i = 0; i < 32769; ++i) list += kCleanEntry + "\r\n";
  dir.write("QUIMBELO.TX", list);
  RunResult result = run_checker(dir.path());
  EXPECT_EQ(result.exit_status, 1);
  // The first number of the summary stays at 32767, although the list holds 32769 entries.
  EXPECT_EQ(result.standard_output,
            "QUIMBELO.TX:32768: warning: more than 32767 entries; the run never chooses the 2 "
            "entries from here on\n" +
                summary(32767, 1, "1 list over 32,767 entries"));
}

}  // namespace
}  // namespace quimbelo::testing
