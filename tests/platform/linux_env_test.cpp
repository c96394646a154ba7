// The Linux layer under the text files: real files in a fresh directory, real failures. The
// console and the signal handling are not started; nothing here shows anything.

#include "platform/linux_env.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/error_numbers.h"
#include "platform/file_attributes.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/text_conversions.h"
#include "text/statements.h"
#include "text/text_file.h"

namespace quimbelo {
namespace {

using testing::text_of;
using testing::view_of;

// Gives 0 when stat fails. Compared before and after a write, the number tells a file written in
// place from a new one renamed over its name.
ino_t file_inode(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

off_t size_of(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

// A negative descriptor leaves the child with the stream it inherited; any other is copied onto 0
// or 1 before body runs.
struct ChildStreams {
  int standard_input = -1;
  int standard_output = -1;
};

// Runs body in a child process, as an ordinary user when asked and the tests run as root;
// gives the child's exit status (body's result), or -1 when it did not exit normally.
int in_child(bool unprivileged, const std::function<int()>& body, ChildStreams streams = {}) {
  uid_t uid = testing::unprivileged_uid();
  pid_t pid = fork();
  if (pid == 0) {
    if (streams.standard_input >= 0) dup2(streams.standard_input, 0);
    if (streams.standard_output >= 0) dup2(streams.standard_output, 1);
    if (unprivileged && testing::running_as_root()) {
      // The groups go first and the user last: once setuid has given up root, the other two calls
      // would be refused. A failed change ends the child with 200, before body can run with rights
      // it should not have.
      if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) _exit(200);
    }
    // _exit leaves without running exit handlers or flushing stdio buffers copied from the parent,
    // and without destroying the parent's fixture. Only the low eight bits of the result reach the
    // parent, so body must return 0 to 255.
    _exit(body());
  }
  int status = 0;
  // The test on pid comes first: after a failed fork, waitpid(-1) would wait for some other child.
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fresh directory that is the current one, so plain names land in it.
class LinuxEnvFiles : public ::testing::Test {
 protected:
  // dir_ already exists here, since members are built before the body. An empty old_cwd_ records
  // that the old directory is not known, and the destructor then does not try to go back.
  LinuxEnvFiles() {
    if (getcwd(old_cwd_, sizeof old_cwd_) == nullptr) old_cwd_[0] = '\0';
    if (chdir(dir_.path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_.path();
  }
  // Runs before the members are destroyed, so the process has left the directory by the time dir_
  // goes.
  ~LinuxEnvFiles() override {
    if (old_cwd_[0] != '\0' && chdir(old_cwd_) != 0) ADD_FAILURE() << "cannot go back";
  }

  ErrorNumber write_file_named(const std::string& name, const std::string& line) {
    assign_file(file_, view_of(name));
    ErrorNumber error = open_for_writing(file_, env_);
    if (error != kOk) return error;
    error = write_line(file_, view_of(line));
    ErrorNumber close_error = close_file(file_);
    return error != kOk ? error : close_error;
  }

  // The order matters at the end of a test: members go in reverse, so file_ and env_ are destroyed
  // while the directory still exists.
  testing::TempDir dir_;
  LinuxEnv env_;
  TextFile file_{};

 private:
  char old_cwd_[PATH_MAX];
};

TEST_F(LinuxEnvFiles, NamesAreCutAt79BytesAndBeforeANul) {
  std::string long_name;
  for (int i = 0; i < 100; ++i) long_name.push_back(static_cast<char>('a' + i % 26));
  ASSERT_EQ(write_file_named(long_name, "long"), kOk);
  EXPECT_EQ(dir_.read(long_name.substr(0, 79)), "long\r\n");
  EXPECT_FALSE(dir_.exists(long_name.substr(0, 80)));

  // Reading with the same long name finds the same file.
  assign_file(file_, view_of(long_name));
  ASSERT_EQ(open_for_reading(file_, env_), kOk);
  BoundedString line{};
  ASSERT_EQ(read_line(file_, line), kOk);
  EXPECT_EQ(text_of(line), "long");
  ASSERT_EQ(close_file(file_), kOk);

  // Eighty bytes are the shortest name that is cut: it loses one byte and so lands on the file
  // written above, replacing its line.
  ASSERT_EQ(write_file_named(long_name.substr(0, 80), "eighty"), kOk);
  EXPECT_EQ(dir_.read(long_name.substr(0, 79)), "eighty\r\n");

  // The length 13 counts nine letters, the NUL and three more letters; without it the string would
  // end at the NUL and the cut would go untested.
  ASSERT_EQ(write_file_named(std::string("ABCDEFGHI\0JKL", 13), "nul"), kOk);
  EXPECT_EQ(dir_.read("ABCDEFGHI"), "nul\r\n");
  EXPECT_FALSE(dir_.exists("ABCDEFGHIJKL"));

  // Names go to the file system unchanged: no case folding, backslashes are plain bytes.
  ASSERT_EQ(write_file_named("Mixed.Case", "m"), kOk);
  EXPECT_TRUE(dir_.exists("Mixed.Case"));
  EXPECT_FALSE(dir_.exists("MIXED.CASE"));
  ASSERT_EQ(write_file_named("a\\b", "bs"), kOk);
  EXPECT_EQ(dir_.read("a\\b"), "bs\r\n");
}

TEST_F(LinuxEnvFiles, OpeningForWritingEmptiesAnExistingFileAtOnce) {
  dir_.write("OLD.TXT", std::string(1000, 'o'));
  assign_file(file_, "OLD.TXT");
  ASSERT_EQ(open_for_writing(file_, env_), kOk);
  EXPECT_EQ(size_of("OLD.TXT"), 0);
  EXPECT_FALSE(file_.device_output);
  ASSERT_EQ(close_file(file_), kOk);
  EXPECT_EQ(size_of("OLD.TXT"), 0);
}

TEST_F(LinuxEnvFiles, WrittenBlocksReachTheFileBeforeTheClose) {
  assign_file(file_, "BLOCKS.TXT");
  ASSERT_EQ(open_for_writing(file_, env_), kOk);
  ASSERT_EQ(write_line(file_, view_of(std::string(200, 'b'))), kOk);
  // The line is 202 bytes with its CR and LF. One block of 128 is in the file by now, and the
  // other 74 bytes follow at the close.
  EXPECT_EQ(size_of("BLOCKS.TXT"), 128);
  ASSERT_EQ(close_file(file_), kOk);
  EXPECT_EQ(dir_.read("BLOCKS.TXT"), std::string(200, 'b') + "\r\n");
}

TEST_F(LinuxEnvFiles, AReadOnlyFileRefusesAnOrdinaryUser) {
  dir_.open_to_everyone();
  dir_.write("LOCKED.TXT", "keep\r\n");
  ASSERT_EQ(chmod("LOCKED.TXT", 0444), 0);
  int result = in_child(true, [] {
    LinuxEnv env;
    TextFile file{};
    assign_file(file, "LOCKED.TXT");
    ErrorNumber error = open_for_writing(file, env);
    // One exit status carries two results: the error number when the failed open left the file
    // closed, 99 when it did not.
    return file.state == FileState::closed ? number_of(error) : 99;
  });
  EXPECT_EQ(result, number_of(kErrorAccessDenied));
  EXPECT_EQ(dir_.read("LOCKED.TXT"), "keep\r\n");

  dir_.write("SECRET.TXT", "hidden");
  ASSERT_EQ(chmod("SECRET.TXT", 0000), 0);
  result = in_child(true, [] {
    LinuxEnv env;
    TextFile file{};
    assign_file(file, "SECRET.TXT");
    ErrorNumber error = open_for_reading(file, env);
    return file.state == FileState::closed ? number_of(error) : 99;
  });
  EXPECT_EQ(result, number_of(kErrorAccessDenied));
}

TEST_F(LinuxEnvFiles, FailedOpensGiveTheirNumbers) {
  ASSERT_EQ(mkdir("sub", 0755), 0);
  dir_.write("plain", "x");
  ASSERT_EQ(symlink("loop", "loop"), 0);
  // Longer than the 255 bytes that Linux file systems usually allow one name. The cases call env_
  // directly, because assign_file would cut the name to 79 bytes first.
  const std::string too_long(300, 'n');
  struct Case {
    std::string name;
    ErrorNumber reading;
    ErrorNumber writing;
  };
  const Case cases[] = {
      {"missing", kErrorFileNotFound, kOk},
      {"sub/missing", kErrorFileNotFound, kOk},
      {"nodir/missing", kErrorPathNotFound, kErrorPathNotFound},
      {"plain/missing", kErrorPathNotFound, kErrorPathNotFound},
      {"loop", kErrorPathNotFound, kErrorPathNotFound},
      {too_long, kErrorPathNotFound, kErrorPathNotFound},
      {"sub", kErrorAccessDenied, kErrorAccessDenied},  // only a regular file is read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle handle = -1;
    // The reading open must come first: for a name like missing, create_file makes the file, and
    // open_existing would then find it.
    EXPECT_EQ(env_.open_existing(c.name.c_str(), &handle), c.reading);
    if (c.reading == kOk) {
      EXPECT_EQ(env_.close(handle), kOk);
    }
    EXPECT_EQ(env_.create_file(c.name.c_str(), &handle), c.writing);
    if (c.writing == kOk) {
      EXPECT_EQ(env_.close(handle), kOk);
    }
  }
}

TEST_F(LinuxEnvFiles, OnlyRegularFilesAreRead) {
  // Refused at the open, before any read and without waiting for a writer.
  ASSERT_EQ(mkdir("sub", 0755), 0);
  // An ordinary blocking open of a FIFO for reading waits until a writer comes. None comes here,
  // so an open that waited would hang the test.
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  for (const std::string name : {"sub", "fifo", "/dev/zero", "/dev/null"}) {
    SCOPED_TRACE(name);
    assign_file(file_, view_of(name));
    EXPECT_EQ(open_for_reading(file_, env_), kErrorAccessDenied);
    EXPECT_EQ(file_.state, FileState::closed);
  }
}

TEST_F(LinuxEnvFiles, NoFreeHandleGives4) {
  if (testing::built_with_sanitizers()) {
    GTEST_SKIP() << "the sanitizers need descriptors of their own; the plain build runs this";
  }
  dir_.write("THERE.TXT", "x");
  // The limit is lowered in a child because it holds for the whole process and would starve the
  // tests that follow.
  int result = in_child(false, [] {
    struct rlimit none = {0, 0};
    if (setrlimit(RLIMIT_NOFILE, &none) != 0) return 98;
    LinuxEnv env;
    TextFile file{};
    assign_file(file, "THERE.TXT");
    ErrorNumber reading = open_for_reading(file, env);
    assign_file(file, "NEW.TXT");
    ErrorNumber writing = open_for_writing(file, env);
    return reading == writing ? number_of(reading) : 99;
  });
  EXPECT_EQ(result, number_of(kErrorTooManyOpenFiles));
}

TEST_F(LinuxEnvFiles, AWriteCutShortGives101) {
  // A file-size limit takes part of a block, then refuses the next one.
  int result = in_child(false, [] {
    // By default SIGXFSZ ends a process that writes past its limit. Ignored, it leaves the write
    // to fail with an error that the code under test can report.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {100, 100};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 98;
    LinuxEnv env;
    TextFile file{};
    assign_file(file, "BIG.TXT");
    if (open_for_writing(file, env) != kOk) return 97;
    // The file may hold 100 bytes, so the first block of 128 gets 100 in and loses 28. The second
    // starts at the limit and gets nothing in; both must give the same number.
    ErrorNumber short_write = write_text(file, view_of(std::string(128, 's')), 0);
    ErrorNumber refused = write_text(file, view_of(std::string(128, 'r')), 0);
    static_cast<void>(close_file(file));  // what the limit let through is what counts
    return short_write == refused ? number_of(short_write) : 99;
  });
  EXPECT_EQ(result, number_of(kErrorDiskFull));
  EXPECT_EQ(dir_.read("BIG.TXT"), std::string(100, 's'));
}

TEST_F(LinuxEnvFiles, CharacterDevicesAreWrittenLineByLine) {
  assign_file(file_, "/dev/null");
  ASSERT_EQ(open_for_writing(file_, env_), kOk);
  EXPECT_TRUE(file_.device_output);
  EXPECT_EQ(write_line(file_, "gone"), kOk);
  EXPECT_EQ(close_file(file_), kOk);

  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  assign_file(file_, "/dev/full");
  ASSERT_EQ(open_for_writing(file_, env_), kOk);
  EXPECT_TRUE(file_.device_output);
  // The line reaches the device at its end, and the device is full.
  EXPECT_EQ(write_text(file_, "x", 0), kOk);
  EXPECT_EQ(end_line(file_), kErrorDiskFull);
  EXPECT_EQ(close_file(file_), kOk);
}

TEST_F(LinuxEnvFiles, ADurableReplacementHoldsAtMostItsMaximum) {
  dir_.write("SMALL.CFG", "old\r\n");
  assign_file(file_, "SMALL.CFG");
  ASSERT_EQ(open_for_replacing(file_, env_, Replacement::durable), kOk);
  const std::string block(kWriteBlockSize, 'b');
  ErrorNumber error = kOk;
  std::size_t written = 0;
  // Going on while written equals the maximum allows the one block that must not fit; the bound
  // also ends the loop if no error ever comes.
  while (error == kOk && written <= kDurableReplacementMaximum) {
    error = write_text(file_, view_of(block), 0);
    written += block.size();
  }
  // The block that no longer fits is taken short, as a full disk takes it.
  EXPECT_EQ(error, kErrorDiskFull);
  // The refused block is counted too. If the maximum were four blocks, the fifth write would fail
  // with written at five, which is the maximum plus one block.
  EXPECT_EQ(written, kDurableReplacementMaximum + block.size());
  // The run ends there without the close: nothing has been written.
  env_.finish();
  EXPECT_EQ(dir_.read("SMALL.CFG"), "old\r\n");
  EXPECT_EQ(dir_.names(), std::set<std::string>{"SMALL.CFG"});
}

// A durable replacement of the file last read goes only to that file, and only while it holds
// the bytes read; whatever happened to it in between decides.
TEST_F(LinuxEnvFiles, ADurableReplacementOfTheFileReadKeepsAChangeMadeSince) {
  const std::string read_bytes = "alt\r\n";
  const std::string new_bytes = "neu\r\n";
  struct Case {
    const char* name;
    void (*in_between)(const testing::TempDir& dir);
    ErrorNumber close;                 // what the replacement's close gives
    std::optional<std::string> after;  // the file's bytes afterwards, nullopt for no file
  };
  const Case cases[] = {
      {"nothing", [](const testing::TempDir&) {}, kOk, new_bytes},
      {"an edit of the same length",
       [](const testing::TempDir& dir) {
         // Written in place: the inode and the length stay the same, so neither of them gives the
         // edit away.
         int fd = open(dir.file("S.CFG").c_str(), O_WRONLY | O_CLOEXEC);
         EXPECT_EQ(pwrite(fd, "ALT", 3, 0), 3);
         close(fd);
       },
       kLeftAsChanged, std::string("ALT\r\n")},
      {"a line added", [](const testing::TempDir& dir) { dir.write("S.CFG", "alt\r\nmehr\r\n"); },
       kLeftAsChanged, std::string("alt\r\nmehr\r\n")},
      {"another file of the same bytes renamed over it",
       [](const testing::TempDir& dir) {
         // The opposite case: the bytes are equal but the inode is another, and the file still
         // counts as changed.
         dir.write("OTHER", "alt\r\n");
         EXPECT_EQ(rename(dir.file("OTHER").c_str(), dir.file("S.CFG").c_str()), 0);
       },
       kLeftAsChanged, std::string("alt\r\n")},
      {"the new bytes written by someone else",
       [](const testing::TempDir& dir) { dir.write("S.CFG", "neu\r\n"); }, kOk, new_bytes},
      {"removed",
       [](const testing::TempDir& dir) { EXPECT_EQ(unlink(dir.file("S.CFG").c_str()), 0); },
       kLeftAsChanged, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("S.CFG", read_bytes);
    assign_file(file_, "S.CFG");
    ASSERT_EQ(open_for_reading(file_, env_), kOk);
    BoundedString line{};
    ASSERT_EQ(read_line(file_, line), kOk);
    ASSERT_EQ(close_file(file_), kOk);
    ASSERT_EQ(open_for_replacing(file_, env_, Replacement::durable), kOk);
    // The change falls after the open for replacing and before its close, so a comparison made at
    // the open would miss it.
    c.in_between(dir_);
    ASSERT_EQ(write_line(file_, "neu"), kOk);
    EXPECT_EQ(close_file(file_), c.close);
    if (c.after) {
      EXPECT_EQ(dir_.read("S.CFG"), *c.after);
    } else {
      EXPECT_FALSE(dir_.exists("S.CFG"));
    }
    EXPECT_LE(dir_.names().size(), 1u) << "a file left beside it";
    static_cast<void>(unlink("S.CFG"));
  }
  // A name that was not the one read is written back as before.
  dir_.write("READ.CFG", read_bytes);
  // These bytes differ from those read from READ.CFG, yet the close must succeed: the comparison
  // holds only for the name that was read.
  dir_.write("OTHER.CFG", "anders\r\n");
  assign_file(file_, "READ.CFG");
  ASSERT_EQ(open_for_reading(file_, env_), kOk);
  ASSERT_EQ(close_file(file_), kOk);
  assign_file(file_, "OTHER.CFG");
  ASSERT_EQ(open_for_replacing(file_, env_, Replacement::durable), kOk);
  ASSERT_EQ(write_line(file_, "neu"), kOk);
  EXPECT_EQ(close_file(file_), kOk);
  EXPECT_EQ(dir_.read("OTHER.CFG"), new_bytes);
}

TEST_F(LinuxEnvFiles, MoreAttributesThanANewFileCanTakeAreKeptInPlace) {
  dir_.write("MANY.CFG", "old\r\n");
  constexpr int kMany = kAttributeCountMaximum + 1;
  for (int i = 0; i < kMany; ++i) {
    if (setxattr("MANY.CFG", ("user.n" + std::to_string(i)).c_str(), "v", 1, 0) != 0) {
      GTEST_SKIP() << "this file system keeps no extended attributes";
    }
  }
  const ino_t inode = file_inode("MANY.CFG");
  assign_file(file_, "MANY.CFG");
  ASSERT_EQ(open_for_replacing(file_, env_, Replacement::durable), kOk);
  ASSERT_EQ(write_line(file_, "new"), kOk);
  ASSERT_EQ(close_file(file_), kOk);
  EXPECT_EQ(dir_.read("MANY.CFG"), "new\r\n");
  EXPECT_EQ(file_inode("MANY.CFG"), inode);
  char value[8];
  EXPECT_EQ(getxattr("MANY.CFG", ("user.n" + std::to_string(kMany - 1)).c_str(), value, 8), 1);
}

// A LinuxEnv that was never started has no console; its end must not close descriptor 0, which
// is the process's standard input (or the next file opened).
TEST(LinuxEnvEnd, ANeverStartedEnvLeavesDescriptorZeroOpen) {
  int result = in_child(false, [] {
    int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // dup2 makes sure that descriptor 0 is open before the env exists, whatever the test runner
    // passed on; otherwise the final check could fail for another reason.
    if (null_fd < 0 || dup2(null_fd, 0) != 0) return 98;
    {
      // The inner block ends the env's life before the check, so both finish and the destructor
      // have had their chance to close descriptor 0.
      LinuxEnv env;
      env.finish();
    }
    return fcntl(0, F_GETFD) >= 0 ? 0 : 1;
  });
  EXPECT_EQ(result, 0) << "descriptor 0 was closed";
}

TEST_F(LinuxEnvFiles, TheEmptyNameUsesTheStandardStreamsAndLeavesThemOpen) {
  int to_child[2];
  int from_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  ASSERT_EQ(write(to_child[1], "typed\r\n7\r\n", 10), 10);
  close(to_child[1]);
  int result = in_child(
      false,
      [&] {
        close(from_child[0]);
        LinuxEnv env;
        TextFile in{};
        assign_file(in, "");
        BoundedString line{};
        int32_t value = 0;
        if (open_for_reading(in, env) != kOk || read_line(in, line) != kOk ||
            read_integer_line(in, &value) != kOk || close_file(in) != kOk) {
          return 97;
        }
        TextFile out{};
        assign_file(out, "");
        if (open_for_writing(out, env) != kOk || out.device_output) return 96;
        // The number goes out as 7 + 1 = 8, which shows that it was read as an integer and not
        // passed through as text.
        if (write_line(out, line) != kOk || write_integer_line(out, value + 1) != kOk ||
            close_file(out) != kOk) {
          return 95;
        }
        // Both are still open after their close.
        if (fcntl(0, F_GETFD) < 0 || fcntl(1, F_GETFD) < 0) return 94;
        // A direct write proves that descriptor 1 still works, and its place at the end of the
        // output shows that the close had written everything before it.
        return write(1, "open", 4) == 4 ? 0 : 93;
      },
      ChildStreams{to_child[0], from_child[1]});
  close(to_child[0]);
  // As long as the parent keeps its own writing end, the read loop below never sees the end of the
  // stream. The child has ended by now, and its 14 bytes wait in the pipe.
  close(from_child[1]);
  std::string received;
  char chunk[256];
  for (ssize_t n; (n = read(from_child[0], chunk, sizeof chunk)) > 0;) {
    received.append(chunk, static_cast<std::size_t>(n));
  }
  close(from_child[0]);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(received, "typed\r\n8\r\nopen");
}

}  // namespace
}  // namespace quimbelo
