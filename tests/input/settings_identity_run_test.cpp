// The write-back of QUIMBELO.CFG goes only to the file that was read, and only while it holds
// the bytes read: an edit made while a run is held is kept (with a note on standard error), a
// name swapped for a link in the meantime never leads the write elsewhere, and an in-place
// rewrite cut short puts the old bytes back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "input/check_locations.h"
#include "support/expected_output.h"
#include "support/file_metadata.h"
#include "support/lease_hold.h"
#include "support/program_runner.h"
#include "support/run_inputs.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

const std::string kNote = "quimbelo: QUIMBELO.CFG: changed since it was read; left as it is\n";
const std::string kEdited = "Berta\r\n3\r\n+01\r\nBILD.ANS\r\n\r\n";
const std::string kEditedWritten = "Berta\r\n3\r\n1\r\nBILD.ANS\r\n\r\n";

// Whether the process is stopped (by SIGSTOP), as /proc shows it.
bool wait_until_stopped(pid_t pid) {
  for (int i = 0; i < 5000; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t paren = line.rfind(')');
    if (paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'T') {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

void overwrite_in_place(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

TEST(SettingsIdentity, AnEditDuringAStoppedRunIsKept) {
  if (const char* why = why_holds_cannot_be_seen()) GTEST_SKIP() << why;
  struct Case {
    const char* name;
    bool another_run;  // another copy runs while the first is stopped
    std::string after;
  };
  const Case cases[] = {
      {"an edit by hand", false, kEdited},
      {"an edit, then another run that writes it back", true, kEditedWritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("QUIMBELO.TX", kEntryList);
    // Held at the write-back's open, after the settings were read.
    LeaseHold settings(dir.file("QUIMBELO.CFG"), kSettings, HeldOpens::for_writing);
    if (!settings.held()) GTEST_SKIP() << "no lease can be taken here";
    BackgroundRun run(dir.path());
    ASSERT_TRUE(wait_until_held_at_open(run.pid(), FifoEnd::writing));
    ASSERT_EQ(kill(run.pid(), SIGSTOP), 0);
    ASSERT_TRUE(wait_until_stopped(run.pid()));
    settings.release();
    overwrite_in_place(dir.file("QUIMBELO.CFG"), kEdited);
    if (c.another_run) {
      RunResult other = run_program_in(dir.path());
      EXPECT_EQ(other.exit_status, 0);
      EXPECT_EQ(other.console, "");
    }
    ASSERT_EQ(kill(run.pid(), SIGCONT), 0);
    RunResult result = run.wait();
    // The run goes on with the values it read, and says that it left the file alone.
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.console, kNote);
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), c.after);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX", "BILD.ANS"}));
  }
}

// The other user swaps its settings file and a link to a root-only directory, again and
// again, while root runs on them: root never writes there.
TEST(SettingsIdentity, ANameSwappedForALinkNeverLeadsTheWriteBackElsewhere) {
  if (!running_as_root()) GTEST_SKIP() << "needs root, and the other user to swap the names";
  TempDir victims;
  ASSERT_EQ(chmod(victims.path().c_str(), 0700), 0);
  TempDir dir;  // the other user's
  ASSERT_EQ(chown(dir.path().c_str(), unprivileged_uid(), unprivileged_uid()), 0);
  dir.write("QUIMBELO.TX", kEntryList);
  dir.write("QUIMBELO.CFG", kSettings);  // not in written-back form: every run writes
  ASSERT_EQ(chown(dir.file("QUIMBELO.CFG").c_str(), unprivileged_uid(), unprivileged_uid()), 0);
  ASSERT_EQ(symlink(victims.file("ZIEL").c_str(), dir.file("TAUSCH").c_str()), 0);
  ASSERT_EQ(lchown(dir.file("TAUSCH").c_str(), unprivileged_uid(), unprivileged_uid()), 0);
  const std::string cfg = dir.file("QUIMBELO.CFG");
  const std::string swap = dir.file("TAUSCH");
  pid_t swapper = fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    if (setgid(unprivileged_uid()) != 0 || setuid(unprivileged_uid()) != 0) _exit(2);
    for (;;) {
      syscall(SYS_renameat2, AT_FDCWD, cfg.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
    }
  }
  constexpr int kRuns = 60;
  int complete = 0;
  for (int i = 0; i < kRuns && !victims.exists("ZIEL"); ++i) {
    RunResult result = run_program_in(dir.path());
    if (result.exit_status == 0) ++complete;
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  EXPECT_FALSE(victims.exists("ZIEL")) << "root wrote the other user's settings there";
  EXPECT_TRUE(victims.names().empty());
  // Whichever of the two names holds the file now, it holds settings.
  struct stat named;
  ASSERT_EQ(lstat(cfg.c_str(), &named), 0);
  std::string now = dir.read(S_ISLNK(named.st_mode) ? "TAUSCH" : "QUIMBELO.CFG");
  EXPECT_TRUE(now == kSettings || now == kSettingsWritten) << now;
  std::printf("%d of %d runs were complete\n", complete, kRuns);
}

// The issue's own case: a second hard link keeps the write-back in place, and a file-size
// limit cuts its one write short after 128 bytes.
TEST(SettingsIdentity, AnInPlaceRewriteCutShortLeavesTheOldValues) {
  std::string settings = "Hans\r\n\r\n+1\r\n" + std::string(150, 'N') + "\r\n\r\n";
  TempDir dir;
  dir.write("QUIMBELO.CFG", settings);
  dir.write("QUIMBELO.TX", kEntryList);
  ASSERT_EQ(link(dir.file("QUIMBELO.CFG").c_str(), dir.file("ZWEITER.CFG").c_str()), 0);
  RunOptions options;
  options.file_size_limit = 128;
  RunResult result = run_program_in(dir.path(), options);
  EXPECT_EQ(result.exit_status, 101);
  EXPECT_EQ(result.standard_output, expected_report(101, kCheckSettingsCloseWrite));
  EXPECT_EQ(result.console, expected_diagnostic("QUIMBELO.CFG", "No space left on device"));
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), settings);
  EXPECT_EQ(file_status(dir.file("QUIMBELO.CFG")).st_ino,
            file_status(dir.file("ZWEITER.CFG")).st_ino);
  // Run again without the limit: the values are the old ones.
  EXPECT_EQ(run_program_in(dir.path()).exit_status, 0);
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), "Hans\r\n\r\n1\r\n" + std::string(150, 'N') + "\r\n\r\n");
}

}  // namespace
}  // namespace quimbelo::testing
