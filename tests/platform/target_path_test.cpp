// Where the bytes of a file live: the walk from directory descriptors for writing and for
// reading, its link limit and protections, and the look that opens nothing.

#include "platform/target_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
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
#include "support/lease_hold.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo {
namespace {

// Walks names through real links, FIFOs and devices and checks the directory descriptor and last
// part that come back. The fixture enters a fresh directory so that names can be relative, and its
// tests share walk, which reduces the outcome to an errno value. After success the caller closes
// the directory, and the file too if it exists; after a failure both descriptors are -1.
// look_at_target has to report the same errors as the walk. Link protections and temporary names
// are tested separately, as functions on given values.
class TargetPathWalk : public ::testing::Test {
 protected:
  TargetPathWalk() {
    // An empty string marks a directory that could not be found out; the destructor then does not
    // try to go back.
    if (getcwd(old_cwd_, sizeof old_cwd_) == nullptr) old_cwd_[0] = '\0';
    if (chdir(dir_.path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_.path();
    std::filesystem::create_directories("sub/deeper");
  }
  // This body runs before dir_ is destroyed, so the process has left the directory by the time it
  // is removed.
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
  // No real directory is expected to have inode 0, so a path that cannot be looked up fails the
  // comparison.
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A socket file of that name, bound while the descriptor it gives stays open; -1 on failure.
int bound_socket(const char* name) {
  int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, name);
  if (sock >= 0 && bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(sock);
    return -1;
  }
  return sock;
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
    bool exists;          // as the look sees it
    int look_error = -1;  // where the look says otherwise than the walk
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
      // Whether a reader waits is not looked at: that would take an open.
      {"fifo_without_reader", ENXIO, nullptr, nullptr, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TargetPath target;
    TargetFile file;
    {
      // The look of a check that writes nothing says the same.
      TargetPath looked;
      TargetFile seen;
      const int look_error = c.look_error >= 0 ? c.look_error : c.error;
      EXPECT_EQ(look_at_target(c.name, looked, seen).value, look_error);
      if (look_error == 0) {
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
  // 40 is the last length the kernel follows and 41 the first it refuses.
  for (int n : {1, 40, 41}) {
    SCOPED_TRACE(n);
    std::string previous = "target";
    for (int i = 1; i <= n; ++i) {
      // For n = 40, l40_1 leads to target and l40_40 to l40_39, so opening the last name passes 40
      // links. The n in the name keeps the three chains apart.
      std::string name = "l" + std::to_string(n) + "_" + std::to_string(i);
      ASSERT_EQ(symlink(previous.c_str(), name.c_str()), 0);
      previous = name;
    }
    // The kernel's own open as the yardstick.
    int kernel = open(previous.c_str(), O_WRONLY | O_CLOEXEC);
    // errno is taken before close, which could overwrite it.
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
  int sock = bound_socket("socket");
  ASSERT_GE(sock, 0);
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
  // O_NONBLOCK lets the reader open with no writer there yet. It has to be open before the walk,
  // which would otherwise give ENXIO.
  int reader = open("fifo", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  TargetPath target;
  TargetFile file;
  ASSERT_EQ(walk("fifo", target, file), 0);
  EXPECT_TRUE(S_ISFIFO(file.status.st_mode));
  // The flag has to be off again, so that a write to a full FIFO waits instead of failing with
  // EAGAIN.
  EXPECT_EQ(fcntl(file.fd, F_GETFL) & O_NONBLOCK, 0);
  close(file.fd);
  close_target(target);
  close(reader);
}

// The walk for reading ends only at a regular file; everything else is refused from the look
// at its name, before any open, so a FIFO is never opened (nor a device).
TEST_F(TargetPathWalk, ReadsOnlyRegularFilesAndOpensNothingElse) {
  testing::write_file("sub/deeper/real", "alt");
  testing::write_file("plain", "x");
  ASSERT_EQ(symlink("sub/deeper/real", "to_real"), 0);
  ASSERT_EQ(symlink("loop", "loop"), 0);
  ASSERT_EQ(symlink("missing/x", "into_nothing"), 0);
  ASSERT_EQ(symlink("/dev/zero", "zero"), 0);
  ASSERT_EQ(symlink("fifo", "to_fifo"), 0);
  ASSERT_EQ(mkdir("a_directory", 0755), 0);
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  int sock = bound_socket("socket");
  ASSERT_GE(sock, 0);
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, "fifo", IN_OPEN), 0);
  struct Case {
    const char* name;
    int error;
  };
  const Case cases[] = {
      {"sub/deeper/real", 0}, {"to_real", 0},     {"missing", ENOENT},     {"into_nothing", ENOENT},
      {"plain/x", ENOTDIR},   {"loop", ELOOP},    {"a_directory", EISDIR}, {"sub/", EISDIR},
      {"fifo", EPERM},        {"to_fifo", EPERM}, {"socket", EPERM},       {"zero", EPERM},
      {"/dev/null", EPERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TargetFile file;
    WaitOutcome opened = open_to_read(c.name, file);
    EXPECT_FALSE(opened.terminated);
    EXPECT_EQ(opened.error.value, c.error);
    if (c.error != 0) {
      EXPECT_EQ(file.fd, -1);
      continue;
    }
    ASSERT_GE(file.fd, 0);
    EXPECT_TRUE(S_ISREG(file.status.st_mode));
    char bytes[8] = {};
    EXPECT_EQ(read(file.fd, bytes, sizeof bytes), 3);
    EXPECT_STREQ(bytes, "alt");
    close(file.fd);
  }
  char events[4096];
  EXPECT_LT(read(watch, events, sizeof events), 0) << "the FIFO was opened";
  close(watch);
  close(sock);
}

// Another user's symbolic link in a sticky directory that everyone may write, as Debian's
// fs.protected_symlinks=1 rules it, for reading as for writing: followed only when it is the
// running user's or the directory's owner's. The walk follows the last link itself, so the
// machine's own setting does not matter.
TEST_F(TargetPathWalk, FollowsAnotherUsersLinkOnlyWhereTheProtectionsLet) {
  if (!testing::running_as_root()) GTEST_SKIP() << "needs root, to give a link to another user";
  const uid_t other = testing::unprivileged_uid();
  testing::write_file("real", "alt");
  ASSERT_EQ(symlink("real", "others"), 0);
  ASSERT_EQ(lchown("others", other, other), 0);
  ASSERT_EQ(symlink("real", "own"), 0);
  struct Case {
    const char* name;
    mode_t directory_mode;
    uid_t directory_owner;
    int error;  // for reading and for writing alike
  };
  const Case cases[] = {
      {"another's link in /tmp", S_ISVTX | 0777, 0, EACCES},
      {"another's link in /tmp, by its owner", S_ISVTX | 0777, other, 0},
      {"another's link in a sticky directory only its owner may write", S_ISVTX | 0755, 0, 0},
      {"another's link in a world-writable directory without the sticky bit", 0777, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(chmod(dir_.path().c_str(), c.directory_mode), 0);
    ASSERT_EQ(chown(dir_.path().c_str(), c.directory_owner, static_cast<gid_t>(-1)), 0);
    TargetFile read_file;
    EXPECT_EQ(open_to_read("others", read_file).error.value, c.error);
    if (read_file.fd >= 0) close(read_file.fd);
    TargetPath target;
    TargetFile written;
    EXPECT_EQ(walk("others", target, written), c.error);
    if (written.fd >= 0) close(written.fd);
    close_target(target);
    TargetFile own;
    EXPECT_EQ(open_to_read("own", own).error.value, 0);
    if (own.fd >= 0) close(own.fd);
  }
  ASSERT_EQ(chown(dir_.path().c_str(), 0, static_cast<gid_t>(-1)), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0700), 0);
}

// Another user's file that the protections keep from being written, held by a lease of its
// owner: refused from the look at its name, before any open, so the lease is never broken and
// nothing waits for it. The same file may be read, and the read waits for the lease as a plain
// open does (the run's tests hold runs there).
TEST_F(TargetPathWalk, RefusesAFileTheProtectionsForbidWithoutTouchingItsLease) {
  if (!testing::running_as_root()) GTEST_SKIP() << "needs root, to give a file to another user";
  const uid_t other = testing::unprivileged_uid();
  ASSERT_EQ(chmod(dir_.path().c_str(), S_ISVTX | 0777), 0);
  testing::write_file("planted", "fremd");
  ASSERT_EQ(chown("planted", other, other), 0);
  ASSERT_EQ(chmod("planted", 0666), 0);
  for (testing::HeldOpens held : {testing::HeldOpens::all, testing::HeldOpens::for_writing}) {
    testing::LeaseHold lease(dir_.file("planted"), held);
    if (!lease.held()) GTEST_SKIP() << "no lease can be taken here";
    for (int access : {O_WRONLY, O_RDWR}) {
      TargetPath target;
      TargetFile file;
      WaitOutcome opened = open_target("planted", access, target, file);
      EXPECT_EQ(opened.error.value, EACCES);
      EXPECT_EQ(file.fd, -1);
      EXPECT_TRUE(lease.intact()) << "the refused open broke the lease";
    }
  }
  ASSERT_EQ(chmod(dir_.path().c_str(), 0700), 0);
}

// The protections by themselves: a sticky directory that everyone may write (/tmp), one that
// only its group may write, and an ordinary one; links and files of the user, of the
// directory's owner and of a third.
TEST(LinkProtection, DebiansDefaults) {
  // The user is root, and the table still refuses: root gets no exemption.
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
  // In /tmp another's file is refused because 65534 is neither the user (0) nor the directory's
  // owner (1000). Where only the group may write, regular files stay guarded while links and FIFOs
  // do not. Without the sticky bit, or with nobody else able to write, nothing is refused.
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
    // Only mode and owner are filled in and the rest is zero, so the answers must rest on these
    // two.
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
