// Where the bytes of a file to be written live: the walk from directory descriptors, its link
// limit and protections, and the short names of the new files made beside a target.

#include "platform/target_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/link_protection.h"
#include "support/temp_dir.h"

namespace quimbelo {
namespace {

class TargetPathWalk : public ::testing::Test {
 protected:
  TargetPathWalk() {
    if (getcwd(old_cwd_, sizeof old_cwd_) == nullptr) old_cwd_[0] = '\0';
    if (chdir(dir_.path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_.path();
    std::filesystem::create_directories("sub/deeper");
  }
  ~TargetPathWalk() override {
    if (old_cwd_[0] != '\0' && chdir(old_cwd_) != 0) ADD_FAILURE() << "cannot go back";
  }

  testing::TempDir dir_;

 private:
  char old_cwd_[PATH_MAX];
};

// The errno value of the walk for writing, 0 when it succeeded.
int walk(const char* name, TargetPath& target, TargetFile& file) {
  WaitOutcome walked = open_target(name, O_WRONLY, target, file);
  EXPECT_FALSE(walked.terminated);
  return walked.error.value;
}

// The inode of a directory, to compare the walk's directory descriptor with.
ino_t inode_of(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(TargetPathWalk, FollowsTheLinksOfTheLastPart) {
  testing::write_file("sub/deeper/real", "alt");
  ASSERT_EQ(symlink("deeper/real", "sub/relative"), 0);
  ASSERT_EQ(symlink((dir_.path() + "/sub/deeper/gone").c_str(), "absolute"), 0);
  ASSERT_EQ(symlink("sub/relative", "chain"), 0);
  ASSERT_EQ(symlink("loop", "loop"), 0);
  ASSERT_EQ(symlink("missing/x", "into_nothing"), 0);
  ASSERT_EQ(mkdir("a_directory", 0755), 0);
  ASSERT_EQ(mkfifo("fifo_without_reader", 0644), 0);
  struct Case {
    const char* name;
    int error;
    const char* directory;  // where the file is, or is to be made
    const char* last;
    bool exists;
  };
  const Case cases[] = {
      {"plain", 0, ".", "plain", false},
      {"sub/deeper/real", 0, "sub/deeper", "real", true},
      {"sub/relative", 0, "sub/deeper", "real", true},
      {"absolute", 0, "sub/deeper", "gone", false},
      {"chain", 0, "sub/deeper", "real", true},
      {"sub/", EISDIR, nullptr, nullptr, false},
      {"a_directory", EISDIR, nullptr, nullptr, false},
      {"loop", ELOOP, nullptr, nullptr, false},
      {"into_nothing", ENOENT, nullptr, nullptr, false},
      {"missing/x", ENOENT, nullptr, nullptr, false},
      {"plain/x", ENOENT, nullptr, nullptr, false},
      {"fifo_without_reader", ENXIO, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TargetPath target;
    TargetFile file;
    {
      // The look of a check that writes nothing says the same.
      TargetPath looked;
      TargetFile seen;
      EXPECT_EQ(look_at_target(c.name, looked, seen).value, c.error);
      if (c.error == 0) {
        EXPECT_EQ(seen.exists, c.exists);
      }
      close_target(looked);
    }
    EXPECT_EQ(walk(c.name, target, file), c.error);
    if (c.error != 0) {
      EXPECT_EQ(target.directory_fd, -1);
      EXPECT_EQ(file.fd, -1);
      continue;
    }
    struct stat directory;
    ASSERT_EQ(fstatat(target.directory_fd, "", &directory, AT_EMPTY_PATH), 0);
    EXPECT_EQ(directory.st_ino, inode_of(c.directory));
    EXPECT_STREQ(target.name, c.last);
    EXPECT_EQ(file.fd >= 0, c.exists);
    if (file.fd >= 0) close(file.fd);
    close_target(target);
  }
  TargetPath target;
  TargetFile file;
  const std::string too_long(PATH_MAX, 'n');
  EXPECT_EQ(walk(too_long.c_str(), target, file), ENAMETOOLONG);
  const std::string long_last_part(NAME_MAX + 1, 'n');
  EXPECT_EQ(walk(long_last_part.c_str(), target, file), ENAMETOOLONG);
}

TEST_F(TargetPathWalk, FollowsFortyLinksAsTheKernelDoes) {
  testing::write_file("target", "alt");
  for (int n : {1, 40, 41}) {
    SCOPED_TRACE(n);
    std::string previous = "target";
    for (int i = 1; i <= n; ++i) {
      std::string name = "l" + std::to_string(n) + "_" + std::to_string(i);
      ASSERT_EQ(symlink(previous.c_str(), name.c_str()), 0);
      previous = name;
    }
    // The kernel's own open as the yardstick.
    int kernel = open(previous.c_str(), O_WRONLY | O_CLOEXEC);
    int kernel_errno = kernel < 0 ? errno : 0;
    if (kernel >= 0) close(kernel);
    EXPECT_EQ(kernel_errno, n <= 40 ? 0 : ELOOP);
    TargetPath target;
    TargetFile file;
    {
      TargetPath looked;
      TargetFile seen;
      EXPECT_EQ(look_at_target(previous.c_str(), looked, seen).value, kernel_errno);
      close_target(looked);
    }
    EXPECT_EQ(walk(previous.c_str(), target, file), kernel_errno);
    if (kernel_errno == 0) {
      EXPECT_STREQ(target.name, "target");
      EXPECT_GE(file.fd, 0);
      close(file.fd);
      close_target(target);
    }
  }
}

TEST_F(TargetPathWalk, RefusesBlockDevicesAndSockets) {
  struct stat status;
  const char* block = nullptr;
  for (const char* candidate : {"/dev/loop0", "/dev/sda", "/dev/vda", "/dev/nvme0n1"}) {
    if (stat(candidate, &status) == 0 && S_ISBLK(status.st_mode)) {
      block = candidate;
      break;
    }
  }
  int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "socket");
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  TargetPath target;
  TargetFile file;
  EXPECT_EQ(walk("socket", target, file), ENXIO);
  close(sock);
  if (block == nullptr) GTEST_SKIP() << "no block device to try here";
  EXPECT_EQ(walk(block, target, file), EPERM);
  EXPECT_EQ(target.directory_fd, -1);
}

TEST_F(TargetPathWalk, AFifoWithAReaderComesBackReadyToWrite) {
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  int reader = open("fifo", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  TargetPath target;
  TargetFile file;
  ASSERT_EQ(walk("fifo", target, file), 0);
  EXPECT_TRUE(S_ISFIFO(file.status.st_mode));
  EXPECT_EQ(fcntl(file.fd, F_GETFL) & O_NONBLOCK, 0);
  close(file.fd);
  close_target(target);
  close(reader);
}

// The protections by themselves: a sticky directory that everyone may write (/tmp), one that
// only its group may write, and an ordinary one; links and files of the user, of the
// directory's owner and of a third.
TEST(LinkProtection, DebiansDefaults) {
  constexpr uid_t kUser = 0;
  constexpr uid_t kOwner = 1000;
  constexpr uid_t kOther = 65534;
  struct Case {
    const char* name;
    mode_t directory_mode;
    mode_t file_type;
    uid_t file_owner;
    bool follow;  // as a link
    bool open;    // as an existing file of file_type
  };
  const Case cases[] = {
      {"another's file in /tmp", S_ISVTX | 0777, S_IFREG, kOther, false, false},
      {"another's FIFO in /tmp", S_ISVTX | 0777, S_IFIFO, kOther, false, false},
      {"the user's own file in /tmp", S_ISVTX | 0777, S_IFREG, kUser, true, true},
      {"the directory owner's file in /tmp", S_ISVTX | 0777, S_IFREG, kOwner, true, true},
      {"another's file in a group's sticky directory", S_ISVTX | 0770, S_IFREG, kOther, true,
       false},
      {"another's FIFO in a group's sticky directory", S_ISVTX | 0770, S_IFIFO, kOther, true, true},
      {"another's file in a world-writable directory without the sticky bit", 0777, S_IFREG, kOther,
       true, true},
      {"another's character device in /tmp", S_ISVTX | 0777, S_IFCHR, kOther, false, true},
      {"another's file in a sticky directory nobody else may write", S_ISVTX | 0755, S_IFREG,
       kOther, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct stat directory {};
    directory.st_mode = S_IFDIR | c.directory_mode;
    directory.st_uid = kOwner;
    struct stat link {};
    link.st_mode = S_IFLNK | 0777;
    link.st_uid = c.file_owner;
    struct stat file {};
    file.st_mode = c.file_type | 0666;
    file.st_uid = c.file_owner;
    EXPECT_EQ(may_follow_link(directory, link, kUser), c.follow);
    EXPECT_EQ(may_open_existing(directory, file, kUser), c.open);
  }
}

}  // namespace
}  // namespace quimbelo
