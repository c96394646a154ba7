// Where a named file's bytes live, and the short names of the new files made beside them.

#include "platform/target_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace quimbelo {
namespace {

class TargetPath : public ::testing::Test {
 protected:
  TargetPath() {
    if (getcwd(old_cwd_, sizeof old_cwd_) == nullptr) old_cwd_[0] = '\0';
    if (chdir(dir_.path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_.path();
    std::filesystem::create_directories("sub/deeper");
  }
  ~TargetPath() override {
    if (old_cwd_[0] != '\0' && chdir(old_cwd_) != 0) ADD_FAILURE() << "cannot go back";
  }

  testing::TempDir dir_;

 private:
  char old_cwd_[PATH_MAX];
};

TEST_F(TargetPath, FollowsTheLinksOfTheLastPart) {
  ASSERT_EQ(symlink("deeper/real", "sub/relative"), 0);
  ASSERT_EQ(symlink("/elsewhere/real", "absolute"), 0);
  ASSERT_EQ(symlink("sub/relative", "chain"), 0);
  ASSERT_EQ(symlink("loop", "loop"), 0);
  struct Case {
    const char* name;
    SystemError error;
    const char* target;
  };
  const Case cases[] = {
      {"plain", kNoSystemError, "plain"},  // missing or not: the name itself
      {"sub/relative", kNoSystemError, "sub/deeper/real"},
      {"absolute", kNoSystemError, "/elsewhere/real"},
      {"chain", kNoSystemError, "sub/deeper/real"},
      {"loop", SystemError{ELOOP}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathBuffer target;
    EXPECT_EQ(resolve_target(c.name, target), c.error);
    if (c.target != nullptr) {
      EXPECT_STREQ(target, c.target);
    }
  }
  PathBuffer target;
  const std::string too_long(PATH_MAX, 'n');
  EXPECT_EQ(resolve_target(too_long.c_str(), target).value, ENAMETOOLONG);
}

TEST_F(TargetPath, DirectoryPart) {
  struct Case {
    const char* path;
    const char* directory;
  };
  for (const Case& c :
       {Case{"name", "."}, Case{"/name", "/"}, Case{"a/b/name", "a/b"}, Case{"./name", "."}}) {
    PathBuffer directory;
    directory_of(c.path, directory);
    EXPECT_STREQ(directory, c.directory) << c.path;
  }
}

TEST_F(TargetPath, TemporaryNamesAreShortAndVary) {
  PathBuffer first;
  PathBuffer second;
  ASSERT_TRUE(temporary_name("sub", 0, first));
  ASSERT_TRUE(temporary_name("sub", 1, second));
  const std::string prefix = std::string("sub/") + kTemporaryPrefix;
  EXPECT_TRUE(std::string(first).starts_with(prefix)) << first;
  // As short beside a target of 255 bytes as beside any other.
  EXPECT_EQ(std::string(first).size(), prefix.size() + 8);
  EXPECT_STRNE(first, second);
  const std::string deep(PATH_MAX - 10, 'd');
  EXPECT_FALSE(temporary_name(deep.c_str(), 0, first));
}

}  // namespace
}  // namespace quimbelo
