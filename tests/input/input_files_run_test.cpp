// The input files as the built program meets them: missing, malformed, read-only, behind a
// link, in a closed directory, and a write-back that the file system cuts short.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/expected_output.h"
#include "support/program_runner.h"
#include "support/run_inputs.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// A run that a failed check stopped before the banner: its number, its report, nothing shown
// but the diagnostic line on standard error.
void expect_stopped_before_banner(const RunResult& result, int status, const std::string& report,
                                  const std::string& diagnostic) {
  // The exit status is the number of the runtime error in decimal, so 2 goes with error 002 and
  // 106 with error 106. A signal of 0 means that the program ended by itself.
  EXPECT_EQ(result.exit_status, status);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.standard_output, report);
  EXPECT_EQ(result.console, diagnostic);
}

struct stat status_of(const std::string& path) {
  // lstat looks at a link itself and not at its target, which the test with linked settings needs.
  // If it fails, the zeroed struct is returned and the test goes on.
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

void set_mode(const std::string& path, mode_t mode) {
  // ASSERT_EQ leaves only this helper, not the test that called it.
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// The names in the directory show that neither a screen file nor a temporary file was made before
// the stop.
TEST(InputFilesRun, MissingEntryListTouchesNothing) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettings);
  RunResult result = run_program_in(dir.path());
  expect_stopped_before_banner(result, 2, "Runtime error 002 at 0000:0201.\r\n",
                               expected_diagnostic("QUIMBELO.TX", "No such file or directory"));
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettings);
  EXPECT_EQ(dir.names(), std::set<std::string>{"QUIMBELO.CFG"});
}

TEST(InputFilesRun, MissingSettingsShowNoBanner) {
  TempDir dir;
  dir.write("QUIMBELO.TX", kEntryList);
  RunResult result = run_program_in(dir.path());
  expect_stopped_before_banner(result, 2, "Runtime error 002 at 0000:0301.\r\n",
                               expected_diagnostic("QUIMBELO.CFG", "No such file or directory"));
  EXPECT_EQ(dir.names(), std::set<std::string>{"QUIMBELO.TX"});
}

TEST(InputFilesRun, InvalidNumberLeavesTheSettingsUnchanged) {
  TempDir dir;
  const std::string settings = "Anna\r\n2\r\n1x\r\nBILD.ANS\r\n\r\n";
  dir.write("QUIMBELO.CFG", settings);
  dir.write("QUIMBELO.TX", kEntryList);
  RunResult result = run_program_in(dir.path());
  expect_stopped_before_banner(
      result, 106, "Runtime error 106 at 0000:0304.\r\n",
      expected_diagnostic("QUIMBELO.CFG", "Invalid number where line 3 is read"));
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), settings);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX"}));
}

// The directory is open to everyone and the list can be read, so the mode 0444 of the settings is
// the only obstacle. A new file could be put in their place there, but the read-only mode has to
// be respected.
TEST(InputFilesRun, ReadOnlySettingsStopWithFiveBeforeWriting) {
  TempDir dir;
  dir.open_to_everyone();
  dir.write("QUIMBELO.CFG", kSettings);
  dir.write("QUIMBELO.TX", kEntryList);
  set_mode(dir.file("QUIMBELO.CFG"), 0444);
  set_mode(dir.file("QUIMBELO.TX"), 0644);
  RunOptions options;
  // Root may write in spite of the mode, so the run needs a user without that right.
  options.unprivileged = true;
  RunResult result = run_program_in(dir.path(), options);
  expect_stopped_before_banner(result, 5, "Runtime error 005 at 0000:0308.\r\n",
                               expected_diagnostic("QUIMBELO.CFG", "Permission denied"));
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettings);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX"}));
}

// The limit of 200 lies beyond the first 128-byte block but before the end of the long settings;
// 10 lies within the first block. Both stop at the same location and leave the old bytes whole.
TEST(InputFilesRun, WriteBackCutShortKeepsThePreviousFile) {
  struct Case {
    std::string settings;
    long limit;
    const char* report;
  };
  // The new bytes reach the file system only at the close, which replaces the file whole.
  const Case cases[] = {
      // 270 bytes, more than one 128-byte block.
      {std::string(250, 'n') + "\r\n2\r\n+1\r\nBILD.ANS\r\n\r\n", 200,
       "Runtime error 101 at 0000:030E.\r\n"},
      {kSettings, 10, "Runtime error 101 at 0000:030E.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    TempDir dir;
    dir.write("QUIMBELO.CFG", c.settings);
    dir.write("QUIMBELO.TX", kEntryList);
    RunOptions options;
    options.file_size_limit = c.limit;
    RunResult result = run_program_in(dir.path(), options);
    expect_stopped_before_banner(result, 101, c.report,
                                 expected_diagnostic("QUIMBELO.CFG", "No space left on device"));
    // The comparison is with the bytes put there, +1 included, so even a harmless new spelling of
    // the number would show.
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), c.settings);
    // No temporary file is left beside it, and no screen file was begun.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX"}));
  }
}

// The target has another name in another directory, so the write-back must follow the link to find
// where the new file belongs.
TEST(InputFilesRun, LinkedSettingsAreRewrittenWhereTheLinkPoints) {
  TempDir dir;
  TempDir elsewhere;
  elsewhere.write("echt.cfg", kSettings);
  ASSERT_EQ(symlink(elsewhere.file("echt.cfg").c_str(), dir.file("QUIMBELO.CFG").c_str()), 0);
  dir.write("QUIMBELO.TX", kEntryList);
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  // Replacing the file under the name of the link would leave a regular file here and the old
  // settings at the target.
  EXPECT_TRUE(S_ISLNK(status_of(dir.file("QUIMBELO.CFG")).st_mode));
  EXPECT_EQ(std::filesystem::read_symlink(dir.file("QUIMBELO.CFG")).string(),
            elsewhere.file("echt.cfg"));
  EXPECT_EQ(elsewhere.read("echt.cfg"), kSettingsWritten);
  // A temporary file would be made beside the target, so its directory is checked too.
  EXPECT_EQ(elsewhere.names(), std::set<std::string>{"echt.cfg"});
  EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX", "BILD.ANS"}));
}

// Replacing a file makes a new one, whose mode would otherwise come from the umask; 0640 has to be
// carried over.
TEST(InputFilesRun, RewrittenSettingsKeepTheirMode) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettings);
  dir.write("QUIMBELO.TX", kEntryList);
  set_mode(dir.file("QUIMBELO.CFG"), 0640);
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
  // The mask drops the file type, which st_mode holds as well.
  EXPECT_EQ(status_of(dir.file("QUIMBELO.CFG")).st_mode & 07777, 0640u);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX", "BILD.ANS"}));
}

// When the directory takes no new file, the settings cannot be replaced and are written in place.
// They need mode 0666 for that, since the run is by another user, and RA sends the screen file to
// a directory that is open.
TEST(InputFilesRun, ClosedDirectoryRewritesTheSettingsInPlace) {
  TempDir dir;
  TempDir output;
  output.open_to_everyone();
  dir.write("QUIMBELO.CFG", kSettings);
  dir.write("QUIMBELO.TX", kEntryList);
  set_mode(dir.file("QUIMBELO.CFG"), 0666);
  set_mode(dir.file("QUIMBELO.TX"), 0644);
  // This comes after the files are written and their modes set.
  set_mode(dir.path(), 0555);  // nothing can be made beside the file
  const ino_t inode = status_of(dir.file("QUIMBELO.CFG")).st_ino;
  RunOptions options;
  options.unprivileged = true;
  options.environment = {"RA=" + output.path() + "/"};
  RunResult result = run_program_in(dir.path(), options);
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
  struct stat after = status_of(dir.file("QUIMBELO.CFG"));
  // The same inode proves that the old file was written to; a replacement would have another.
  EXPECT_EQ(after.st_ino, inode);
  EXPECT_EQ(after.st_mode & 07777, 0666u);
  EXPECT_TRUE(output.exists("BILD.ANS"));
  // Gives the owner write permission again, without which the files in the directory could not be
  // removed.
  set_mode(dir.path(), 0700);
}

TEST(InputFilesRun, BannerShowsTheOutputPathUnderRa) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", "Anna\r\n2\r\n1\r\nBILD.ANS\r\nsub/\r\n");
  dir.write("QUIMBELO.TX", kEntryList);
  std::filesystem::create_directories(dir.file("ra/sub"));
  RunOptions options;
  options.environment = {"RAX=falsch/", "ra=klein/", "RA=ra/"};
  // Runs on a terminal, which puts a CR before each LF: the program's own CR LF arrives as CR CR
  // LF.
  TerminalRun run(dir.path(), options);
  EXPECT_EQ(run.wait_exit(), 0) << run.standard_output();
  EXPECT_NE(run.shown().find("\r\n   Erzeuge Ausgabe-Datei: \r\r\n   ra/sub/BILD.ANS\r\r\n"),
            std::string::npos)
      << run.shown();
  EXPECT_TRUE(dir.exists("ra/sub/BILD.ANS"));
  // These settings already have the form in which they are written back, so the file reads the
  // same after the run.
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), "Anna\r\n2\r\n1\r\nBILD.ANS\r\nsub/\r\n");
}

}  // namespace
}  // namespace quimbelo::testing
