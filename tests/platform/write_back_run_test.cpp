// The write-back of QUIMBELO.CFG where the new file cannot simply take the old one's place:
// the built program in a directory of real files, with a commit that fails and with a file
// whose owner or group the run cannot give to a new one.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "input/check_locations.h"
#include "support/expected_output.h"
#include "support/program_runner.h"
#include "support/run_inputs.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

TEST(WriteBackRun, AFailedCommitLeavesTheOldSettings) {
  if (!running_as_root()) GTEST_SKIP() << "a mount point needs root";
  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettings);
  dir.write("QUIMBELO.TX", kEntryList);
  RunOptions options;
  // Nothing can be renamed over a mount point, so the new settings cannot replace the old.
  options.mount_point = std::filesystem::canonical(dir.file("QUIMBELO.CFG")).string();
  RunResult result = run_program_in(dir.path(), options);
  if (result.exit_status == kMountFailed) {
    GTEST_SKIP() << "no mount namespace with a bind mount can be made here";
  }
  EXPECT_EQ(result.exit_status, 100);
  EXPECT_EQ(result.standard_output, expected_report(100, kCheckSettingsCloseWrite));
  EXPECT_EQ(result.console, expected_diagnostic("QUIMBELO.CFG", "Device or resource busy"));
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettings);
  // Neither the new file nor a screen file is left.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX"}));
}

TEST(WriteBackRun, AFileWhoseOwnerCannotBeGivenAwayIsStillWrittenBack) {
  if (!running_as_root()) GTEST_SKIP() << "a file of another owner or group needs root";
  struct Case {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
  };
  // The run is nobody, in no group but its own.
  const Case cases[] = {
      {"the run's own file in a group it is not in", unprivileged_uid(), 0, 0640},
      {"another user's file that everyone may write", 0, 0, 0666},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.open_to_everyone();
    dir.write("QUIMBELO.CFG", kSettings);
    dir.write("QUIMBELO.TX", kEntryList);
    const std::string settings = dir.file("QUIMBELO.CFG");
    ASSERT_EQ(chown(settings.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(settings.c_str(), c.mode), 0);
    RunOptions options;
    options.unprivileged = true;
    RunResult result = run_program_in(dir.path(), options);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
    struct stat status {};
    ASSERT_EQ(stat(settings.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, c.owner);
    EXPECT_EQ(status.st_gid, c.group);
    EXPECT_EQ(status.st_mode & 07777, c.mode);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX", "BILD.ANS"}));
  }
}

}  // namespace
}  // namespace quimbelo::testing
