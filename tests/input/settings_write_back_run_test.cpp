// The settings file after a write-back by the built program is the same file to everyone: its
// other hard links, its symbolic link, owner, group, mode, ACL and extended attributes stay.
// Where a new file could not keep them, the file is rewritten in place; unchanged settings are
// not written at all.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "input/check_locations.h"
#include "screen/check_locations.h"
#include "support/file_metadata.h"
#include "support/program_runner.h"
#include "support/run_inputs.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

constexpr uid_t kNobody = 65534;
const std::string kLongName(255, 'L');

struct Keeping {
  const char* name;
  bool needs_root;
  bool unprivileged;                    // run as nobody
  bool same_file;                       // rewritten in place (or not at all), else replaced
  bool (*prepare)(const TempDir& dir);  // false: the file system cannot hold what it needs
  void (*check)(const TempDir& dir);    // what else holds afterwards
  std::set<std::string> other_names;    // what the case adds to the directory
};

void PrintTo(const Keeping& keeping, std::ostream* out) {
  *out << keeping.name;
}

std::string settings_path(const TempDir& dir) {
  return dir.file("QUIMBELO.CFG");
}

bool make_hard_link(const TempDir& dir) {
  return link(settings_path(dir).c_str(), dir.file("ZWEITER.CFG").c_str()) == 0;
}
void check_hard_link(const TempDir& dir) {
  EXPECT_EQ(dir.read("ZWEITER.CFG"), kSettingsWritten);
  EXPECT_EQ(file_status(settings_path(dir)).st_nlink, 2u);
}

// The settings live under a name of 255 bytes, the most a directory entry takes.
bool make_link_to_long_name(const TempDir& dir) {
  std::filesystem::create_directory(dir.file("echt"));
  std::filesystem::rename(settings_path(dir), dir.file("echt/" + kLongName));
  return symlink(("echt/" + kLongName).c_str(), settings_path(dir).c_str()) == 0;
}
void check_link_to_long_name(const TempDir& dir) {
  EXPECT_EQ(std::filesystem::read_symlink(settings_path(dir)).string(), "echt/" + kLongName);
  EXPECT_EQ(names_in(dir.file("echt")), std::set<std::string>{kLongName});
}

bool add_extended_attribute(const TempDir& dir) {
  return set_extended_attribute(settings_path(dir), "user.quimbelo", "bleibt");
}
void check_extended_attribute(const TempDir& dir) {
  EXPECT_EQ(extended_attribute(settings_path(dir), "user.quimbelo"), "bleibt");
}

// Only the ACL lets nobody write the file, in a directory nobody may not write.
bool let_nobody_write_by_acl(const TempDir& dir) {
  return chmod(dir.path().c_str(), 0755) == 0 &&
         set_extended_attribute(settings_path(dir), kAccessAcl, acl_letting_write(kNobody));
}
void check_acl_still_lets_nobody_write(const TempDir& dir) {
  EXPECT_EQ(extended_attribute(settings_path(dir), kAccessAcl), acl_letting_write(kNobody));
  // Nobody's own run can write them, in place, and make its screen file in a directory of its
  // own.
  dir.write("QUIMBELO.CFG", kSettings);
  TempDir output;
  output.open_to_everyone();
  RunOptions options;
  options.unprivileged = true;
  options.environment = {"RA=" + output.path() + "/"};
  RunResult result = run_program_in(dir.path(), options);
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
}

// The user's own file, in a group the user is not in.
bool give_foreign_group(const TempDir& dir) {
  dir.open_to_everyone();
  return chown(settings_path(dir).c_str(), kNobody, 0) == 0 &&
         chmod(settings_path(dir).c_str(), 0664) == 0;
}
void check_foreign_group(const TempDir& dir) {
  struct stat status = file_status(settings_path(dir));
  EXPECT_EQ(status.st_uid, kNobody);
  EXPECT_EQ(status.st_gid, 0u);
  EXPECT_EQ(status.st_mode & 07777, 0664u);
}

bool give_foreign_owner(const TempDir& dir) {
  return chown(settings_path(dir).c_str(), kNobody, kNobody) == 0 &&
         chmod(settings_path(dir).c_str(), 0640) == 0;
}
void check_foreign_owner(const TempDir& dir) {
  struct stat status = file_status(settings_path(dir));
  EXPECT_EQ(status.st_uid, kNobody);
  EXPECT_EQ(status.st_gid, kNobody);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

const struct timeval kLongAgo[2] = {{978307200, 0}, {978307200, 0}};  // 2001-01-01

// Already in written-back form, and written long ago.
bool write_unchanged(const TempDir& dir) {
  dir.write("QUIMBELO.CFG", kSettingsWritten);
  return utimes(settings_path(dir).c_str(), kLongAgo) == 0;
}
void check_untouched(const TempDir& dir) {
  EXPECT_EQ(file_status(settings_path(dir)).st_mtim.tv_sec, kLongAgo[1].tv_sec);
}

class SettingsWriteBack : public ::testing::TestWithParam<Keeping> {};

TEST_P(SettingsWriteBack, KeepsTheFile) {
  const Keeping& c = GetParam();
  if (c.needs_root && !running_as_root()) GTEST_SKIP() << "needs root to set up";
  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettings);
  dir.write("QUIMBELO.TX", kEntryList);
  if (!c.prepare(dir)) GTEST_SKIP() << "this file system cannot hold it";
  const ino_t inode = file_status(settings_path(dir)).st_ino;
  RunOptions options;
  options.unprivileged = c.unprivileged;
  RunResult result = run_program_in(dir.path(), options);
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
  EXPECT_EQ(file_status(settings_path(dir)).st_ino == inode, c.same_file);
  std::set<std::string> names = {"QUIMBELO.CFG", "QUIMBELO.TX", "BILD.ANS"};
  names.insert(c.other_names.begin(), c.other_names.end());
  EXPECT_EQ(dir.names(), names);  // nothing beside them
  c.check(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsWriteBack,
    ::testing::Values(
        Keeping{"HardLink", false, false, true, make_hard_link, check_hard_link, {"ZWEITER.CFG"}},
        Keeping{"SymbolicLinkToA255ByteName",
                false,
                false,
                false,
                make_link_to_long_name,
                check_link_to_long_name,
                {"echt"}},
        Keeping{"ExtendedAttribute",
                false,
                false,
                false,
                add_extended_attribute,
                check_extended_attribute,
                {}},
        Keeping{"AclWrittenByRoot",
                true,
                false,
                false,
                let_nobody_write_by_acl,
                check_acl_still_lets_nobody_write,
                {}},
        Keeping{"ForeignGroup", true, true, true, give_foreign_group, check_foreign_group, {}},
        Keeping{"ForeignOwnerWrittenByRoot",
                true,
                false,
                false,
                give_foreign_owner,
                check_foreign_owner,
                {}},
        Keeping{"Unchanged", false, false, true, write_unchanged, check_untouched, {}}),
    [](const ::testing::TestParamInfo<Keeping>& keeping) {
      return std::string(keeping.param.name);
    });

// Unchanged settings are still opened for writing first, so what may not be written still
// stops the run before anything happens.
TEST(SettingsWriteBack, UnchangedButReadOnlyStillStops) {
  struct Case {
    const char* name;
    bool read_only_mount;  // else a read-only file, run as nobody
    int status;
  };
  for (const Case& c :
       {Case{"read-only file", false, 5}, Case{"read-only file system", true, 150}}) {
    SCOPED_TRACE(c.name);
    if (!running_as_root()) GTEST_SKIP() << "needs root for another user and a mount";
    TempDir dir;
    dir.open_to_everyone();
    dir.write("QUIMBELO.CFG", kSettingsWritten);
    dir.write("QUIMBELO.TX", kEntryList);
    ASSERT_EQ(chmod(settings_path(dir).c_str(), c.read_only_mount ? 0644 : 0444), 0);
    RunOptions options;
    if (c.read_only_mount) {
      options.read_only_mount = std::filesystem::canonical(dir.path()).string();
    } else {
      options.unprivileged = true;
    }
    RunResult result = run_program_in(dir.path(), options);
    if (result.exit_status == kMountFailed) GTEST_SKIP() << "no read-only mount here";
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.standard_output, expected_report(c.status, kCheckSettingsCreate));
    EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX"}));
  }
}

}  // namespace
}  // namespace quimbelo::testing
