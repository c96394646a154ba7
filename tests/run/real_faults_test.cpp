// Faults that the operating system really gives the program: descriptor limits, closed files
// and directories, missing files, a read-only and a full file system, a standard output that
// takes nothing, and a closed standard output.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "input/check_locations.h"
#include "screen/check_locations.h"
#include "support/expected_output.h"
#include "support/lease_hold.h"
#include "support/program_runner.h"
#include "support/run_inputs.h"
#include "support/small_file_system.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// No RA and empty lines 4 and 5: the screen file goes to standard output.
const std::string kSettingsToStandardOutput = "Anna\r\n2\r\n+01\r\n\r\n\r\n";
const std::string kSettingsToStandardOutputWritten = "Anna\r\n2\r\n1\r\n\r\n\r\n";

const std::set<std::string> kInputNames = {"QUIMBELO.CFG", "QUIMBELO.TX"};
const std::set<std::string> kAllNames = {"QUIMBELO.CFG", "QUIMBELO.TX", "BILD.ANS"};

void write_inputs(const TempDir& dir, const std::string& settings = kSettings) {
  dir.write("QUIMBELO.CFG", settings);
  dir.write("QUIMBELO.TX", kEntryList);
}

// Standard input, output and error take three descriptors; there is no terminal here.
TEST(RealFaults, TooManyOpenFilesFromTheStart) {
  if (built_with_sanitizers()) {
    GTEST_SKIP() << "the sanitizers need descriptors of their own; the plain build runs this";
  }
  // One free handle is all a run needs: no step keeps a file open while it opens another.
  for (long limit : {4L, 5L}) {
    SCOPED_TRACE(limit);
    TempDir dir;
    write_inputs(dir);
    RunOptions options;
    options.open_files_limit = limit;
    RunResult result = run_program_in(dir.path(), options);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
    EXPECT_EQ(dir.names(), kAllNames);
  }
}

TEST(RealFaults, TooManyOpenFilesAtTheFirstOpen) {
  if (built_with_sanitizers()) {
    GTEST_SKIP() << "the sanitizers need descriptors of their own; the plain build runs this";
  }
  TempDir dir;
  write_inputs(dir);
  RunOptions options;
  options.open_files_limit = 3;
  RunResult result = run_program_in(dir.path(), options);
  EXPECT_EQ(result.exit_status, 4);
  EXPECT_EQ(result.standard_output, expected_report(4, kCheckCountOpen));
  EXPECT_EQ(result.console, expected_diagnostic("QUIMBELO.TX", "Too many open files"));
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettings);
  EXPECT_EQ(dir.names(), kInputNames);
}

TEST(RealFaults, TooManyOpenFilesOnceRunning) {
  if (built_with_sanitizers()) {
    GTEST_SKIP() << "the sanitizers need descriptors of their own; the plain build runs this";
  }
  if (const char* why = why_holds_cannot_be_seen()) GTEST_SKIP() << why;
  // The limit falls while the program waits for the list (held by a lease on it), after its
  // libraries are loaded; the open of the list waits with its descriptor taken already.
  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettings);
  LeaseHold list(dir.file("QUIMBELO.TX"), kEntryList);
  if (!list.held()) GTEST_SKIP() << "no lease can be taken here";
  BackgroundRun run(dir.path());
  ASSERT_TRUE(wait_until_held_at_open(run.pid()));
  struct rlimit limit {
    3, 3
  };
  ASSERT_EQ(prlimit(run.pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
  list.release();
  RunResult result = run.wait();
  EXPECT_EQ(result.exit_status, 4);
  EXPECT_EQ(result.standard_output, expected_report(4, kCheckSettingsOpen));
  EXPECT_EQ(result.console, expected_diagnostic("QUIMBELO.CFG", "Too many open files"));
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettings);
  EXPECT_EQ(dir.names(), kInputNames);
}

TEST(RealFaults, MissingInputFileLeavesTheTerminalAlone) {
  struct Case {
    const char* missing;
    std::string output;
  };
  const Case cases[] = {
      {"QUIMBELO.TX", expected_report(2, kCheckCountOpen)},
      {"QUIMBELO.CFG", expected_report(2, kCheckSettingsOpen)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    TempDir dir;
    write_inputs(dir);
    std::filesystem::remove(dir.file(c.missing));
    TerminalRun run(dir.path());
    EXPECT_EQ(run.wait_exit(), 2);
    // Neither line 1 nor the clear: the screen stays as it was but for the diagnostic.
    EXPECT_EQ(run.shown(), expected_diagnostic(c.missing, "No such file or directory", true));
    EXPECT_EQ(run.standard_output(), c.output);
    if (dir.exists("QUIMBELO.CFG")) {
      EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettings);
    }
    EXPECT_FALSE(dir.exists("BILD.ANS"));
  }
}

TEST(RealFaults, AccessDeniedToAnOrdinaryUser) {
  struct Case {
    const char* name;
    mode_t settings_mode;
    mode_t entries_mode;
    std::string output;
    const char* file;  // named by the diagnostic
  };
  const Case cases[] = {
      {"read-only settings", 0444, 0644, expected_report(5, kCheckSettingsCreate), "QUIMBELO.CFG"},
      {"unreadable settings", 0200, 0644, expected_report(5, kCheckSettingsOpen), "QUIMBELO.CFG"},
      {"unreadable entry list", 0644, 0200, expected_report(5, kCheckCountOpen), "QUIMBELO.TX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.open_to_everyone();
    write_inputs(dir);
    // As nobody, who is neither the owner nor in the file's group, only the others' bits
    // count. mode >> 3 moves the owner's bits to the group's place and the group's to the
    // others' (the others' own bits drop out); or-ed in, the others gain the group's bits. With
    // these modes nobody may thus read where the owner may, and write nowhere. Without root the
    // run keeps the caller's user, to whom the owner's bits apply as they are.
    mode_t shift = running_as_root() ? 3 : 0;
    ASSERT_EQ(chmod(dir.file("QUIMBELO.CFG").c_str(), c.settings_mode | c.settings_mode >> shift),
              0);
    ASSERT_EQ(chmod(dir.file("QUIMBELO.TX").c_str(), c.entries_mode | c.entries_mode >> shift), 0);
    RunOptions options;
    options.unprivileged = true;
    RunResult result = run_program_in(dir.path(), options);
    EXPECT_EQ(result.exit_status, 5);
    EXPECT_EQ(result.standard_output, c.output);
    EXPECT_EQ(result.console, expected_diagnostic(c.file, "Permission denied"));
    ASSERT_EQ(chmod(dir.file("QUIMBELO.CFG").c_str(), 0644), 0);  // for the test to read it
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettings);
    EXPECT_EQ(dir.names(), kInputNames);
  }
}

TEST(RealFaults, ReadOnlyFileSystemIsAWriteProtectedMedium) {
  if (!running_as_root()) GTEST_SKIP() << "a read-only bind mount needs root";
  struct Case {
    const char* name;
    const char* read_only;  // the directory mounted read-only, relative to the run's
    const char* ra;
    std::string output;
    std::string settings_after;
  };
  const Case cases[] = {
      {"settings on it", ".", "", expected_report(150, kCheckSettingsCreate), kSettings},
      {"screen file on it", "ANSI", "ANSI/", expected_report(150, kCheckScreenCreate),
       kSettingsWritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_inputs(dir);
    std::filesystem::create_directory(dir.file("ANSI"));
    RunOptions options;
    options.read_only_mount = std::filesystem::canonical(dir.file(c.read_only)).string();
    options.environment = {std::string("RA=") + c.ra};
    RunResult result = run_program_in(dir.path(), options);
    if (result.exit_status == kMountFailed) {
      GTEST_SKIP() << "no mount namespace with a read-only bind mount can be made here";
    }
    EXPECT_EQ(result.exit_status, 150);
    EXPECT_EQ(result.standard_output, c.output);
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), c.settings_after);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX", "ANSI"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("ANSI")));
  }
}

TEST(RealFaults, FullFileSystemKeepsThePreviousFiles) {
  if (!running_as_root()) GTEST_SKIP() << "mounting a small file system needs root";
  const std::string previous_screen = "altes Bild\r\n";
  struct Case {
    const char* name;
    std::string settings;
    bool second_link;  // the settings are rewritten in place, within their own block
    std::string output;
    std::string settings_after;
  };
  const Case cases[] = {
      {"settings to change", kSettings, false, expected_report(101, kCheckSettingsCloseWrite),
       kSettings},
      // The screen file's first block fills up during its record 3.
      {"settings to change in place", kSettings, true, expected_report(101, kCheckScreenRecord + 3),
       kSettingsWritten},
      // Left as they are, so the screen file is the first to need room.
      {"unchanged settings", kSettingsWritten, false, expected_report(101, kCheckScreenRecord + 3),
       kSettingsWritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallFileSystem fs(64 * 1024);
    if (!fs.mounted()) GTEST_SKIP() << "no mount namespace with a tmpfs can be made here";
    write_file(fs.file("QUIMBELO.CFG"), c.settings);
    write_file(fs.file("QUIMBELO.TX"), kEntryList);
    write_file(fs.file("BILD.ANS"), previous_screen);
    std::set<std::string> names = {"QUIMBELO.CFG", "QUIMBELO.TX", "BILD.ANS", "voll"};
    if (c.second_link) {
      ASSERT_EQ(link(fs.file("QUIMBELO.CFG").c_str(), fs.file("ZWEITER.CFG").c_str()), 0);
      names.insert("ZWEITER.CFG");
    }
    fs.fill("voll");
    RunResult result = run_program_in(fs.path());
    EXPECT_EQ(result.exit_status, 101);
    EXPECT_EQ(result.standard_output, c.output);
    EXPECT_EQ(read_file(fs.file("QUIMBELO.CFG")), c.settings_after);
    EXPECT_EQ(read_file(fs.file("BILD.ANS")), previous_screen);
    EXPECT_EQ(names_in(fs.path()), names);
  }
}

TEST(RealFaults, ScreenFileToAStandardOutputThatTakesNothing) {
  struct Case {
    const char* name;
    StandardOutput standard_output;
    int status;
    const char* cause;  // in the diagnostic on standard error
  };
  const Case cases[] = {
      {"closed pipe", StandardOutput::closed_pipe, 100, "Broken pipe"},
      {"/dev/full", StandardOutput::dev_full, 101, "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_inputs(dir, kSettingsToStandardOutput);
    RunOptions options;
    options.standard_output = c.standard_output;
    RunResult result = run_program_in(dir.path(), options);
    // An error number, not the death by SIGPIPE.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsToStandardOutputWritten);
    EXPECT_EQ(result.console, expected_diagnostic("standard output", c.cause));
    EXPECT_EQ(dir.names(), kInputNames);
  }
}

TEST(RealFaults, UnderATerminalTheBannerOfAnEmptyPathComesBeforeTheFailure) {
  TempDir dir;
  write_inputs(dir, kSettingsToStandardOutput);
  RunOptions options;
  options.standard_output = StandardOutput::dev_full;
  TerminalRun run(dir.path(), options);
  EXPECT_EQ(run.wait_exit(), 101);
  // Line 5 is the three blanks of an empty path.
  EXPECT_EQ(run.shown(),
            kLine1 + kClear + banner_lines("") + kDefaultRendition +
                expected_diagnostic("standard output", "No space left on device", true));
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsToStandardOutputWritten);
}

TEST(RealFaults, ClosedStandardOutputIsTakenByNoFile) {
  const std::string screen_file = undisturbed_screen_file();
  struct Case {
    const char* name;
    std::string settings;
    std::string settings_after;
    std::set<std::string> names_after;
  };
  const Case cases[] = {
      {"screen file by name", kSettings, kSettingsWritten, kAllNames},
      // Standard output still takes the screen file, and it goes nowhere.
      {"screen file to standard output", kSettingsToStandardOutput,
       kSettingsToStandardOutputWritten, kInputNames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_inputs(dir, c.settings);
    RunOptions options;
    options.standard_output = StandardOutput::closed;
    RunResult result = run_program_in(dir.path(), options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), c.settings_after);
    EXPECT_EQ(dir.read("QUIMBELO.TX"), kEntryList);
    EXPECT_EQ(dir.names(), c.names_after);
    if (c.names_after.contains("BILD.ANS")) {
      EXPECT_EQ(dir.read("BILD.ANS"), screen_file);
    }
  }
}

}  // namespace
}  // namespace quimbelo::testing
