// Questions about paths that the checker asks without creating anything: whether a file could
// be created or replaced, and why not; directories and sizes.

#include "platform/path_queries.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/error_numbers.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo {
namespace {

// Sent through a pipe as raw bytes, so it must hold plain values only: a pointer or a string would
// mean nothing in the parent.
struct Creation {
  ErrorNumber error;
  SystemError system_error;
  bool fifo;
};

Creation creation_of(const std::string& name) {
  Creation c{};
  c.error = creation_error(name.c_str(), &c.system_error, &c.fifo);
  return c;
}

// creation_error as an ordinary user, in a child that hands both numbers back through a pipe.
Creation creation_as_unprivileged(const std::string& name) {
  int pipe_ends[2];
  // The pair 0xFFFF and -1 marks a failure of this helper, so that no test takes a broken child
  // for an answer.
  if (pipe(pipe_ends) != 0) return Creation{ErrorNumber{0xFFFF}, SystemError{-1}, false};
  uid_t uid = testing::unprivileged_uid();
  pid_t pid = fork();
  if (pid == 0) {
    if (testing::running_as_root() &&
        (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0)) {
      _exit(1);
    }
    Creation c = creation_of(name);
    _exit(write(pipe_ends[1], &c, sizeof c) == sizeof c ? 0 : 1);
  }
  // The parent lets go of the writing end before it reads; otherwise a child that died without an
  // answer would leave the read waiting for ever.
  close(pipe_ends[1]);
  Creation c{ErrorNumber{0xFFFF}, SystemError{-1}, false};
  bool got = read(pipe_ends[0], &c, sizeof c) == sizeof c;
  close(pipe_ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return got ? c : Creation{ErrorNumber{0xFFFF}, SystemError{-1}, false};
}

TEST(CreationError, NothingInTheWayGivesZeroAndCreatesNothing) {
  testing::TempDir dir;
  dir.write("old", "x");
  EXPECT_EQ(creation_of(dir.file("new")).error, kOk);
  EXPECT_EQ(creation_of(dir.file("old")).error, kOk);
  EXPECT_FALSE(dir.exists("new"));
  EXPECT_EQ(dir.read("old"), "x");
}

TEST(CreationError, GivesTheNumberThatCreatingTheFileWould) {
  testing::TempDir dir;
  dir.write("file", "x");
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  struct Case {
    std::string name;
    ErrorNumber error;
    SystemError system_error;
  };
  // Each case gives the number and the errno behind it. A missing directory and a plain file in
  // its place share one number, and only ENOENT and ENOTDIR tell them apart.
  const Case cases[] = {
      {dir.file("missing/BILD.ANS"), kErrorPathNotFound, SystemError{ENOENT}},
      {dir.file("file/BILD.ANS"), kErrorPathNotFound, SystemError{ENOTDIR}},
      {dir.file("sub"), kErrorAccessDenied, SystemError{EISDIR}},
      {dir.file(std::string(300, 'n')), kErrorPathNotFound, SystemError{ENAMETOOLONG}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creation got = creation_of(c.name);
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(got.system_error, c.system_error);
  }
}

TEST(CreationError, AUserWhoMayNotWriteThereGetsAccessDenied) {
  testing::TempDir dir;
  ASSERT_EQ(mkdir(dir.file("closed").c_str(), 0755), 0);
  dir.write("closed/old", "x");
  ASSERT_EQ(chmod(dir.file("closed/old").c_str(), 0444), 0);
  // As root the directory belongs to root, and 0755 already keeps the ordinary user out. Otherwise
  // the user owns it, so the owner's write bit has to go, and only after closed/old has been
  // written.
  if (!testing::running_as_root()) {
    ASSERT_EQ(chmod(dir.file("closed").c_str(), 0555), 0);
  }
  dir.open_to_everyone();
  for (const char* name : {"closed/new", "closed/old"}) {
    SCOPED_TRACE(name);
    Creation got = creation_as_unprivileged(dir.file(name));
    EXPECT_EQ(got.error, kErrorAccessDenied);
    EXPECT_EQ(got.system_error.value, EACCES);
  }
}

// Opening a FIFO for writing and closing it again would end the stream of a reader waiting
// there: the look tells of the FIFO without opening it, with or without a reader.
TEST(CreationError, AFifoIsToldOfWithoutBeingOpened) {
  testing::TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("fifo", dir.file("link").c_str()), 0);
  dir.write("file", "x");
  // Non-blocking, so reading an empty queue fails at once; the check below takes that failure as
  // the sign that no open took place.
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch is on the FIFO itself, so an open through the link is reported as well.
  ASSERT_GE(inotify_add_watch(watch, dir.file("fifo").c_str(), IN_OPEN), 0);
  for (bool reader : {false, true}) {
    // With O_NONBLOCK this open succeeds at once though nobody writes; without it the test would
    // wait here for a writer.
    int reading = reader ? open(dir.file("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    char events[4096];
    // Takes out the event of the open above, which would otherwise be counted against creation_of.
    while (read(watch, events, sizeof events) > 0) {
    }  // the reader's own open
    for (const char* name : {"fifo", "link"}) {
      SCOPED_TRACE(std::string(name) + (reader ? ", with a reader" : ", without a reader"));
      Creation got = creation_of(dir.file(name));
      EXPECT_EQ(got.error, kOk);
      EXPECT_TRUE(got.fifo);
      EXPECT_LT(read(watch, events, sizeof events), 0) << "the FIFO was opened";
    }
    if (reading >= 0) close(reading);
  }
  close(watch);
  EXPECT_FALSE(creation_of(dir.file("file")).fifo);
  EXPECT_FALSE(creation_of(dir.file("new")).fifo);
}

TEST(PathQueries, DirectoriesSizesAndChangingDirectory) {
  testing::TempDir dir;
  dir.write("five", "12345");
  EXPECT_TRUE(is_directory(dir.path().c_str()));
  EXPECT_FALSE(is_directory(dir.file("five").c_str()));
  EXPECT_FALSE(is_directory(dir.file("missing").c_str()));
  int fd = open(dir.file("five").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // Starts at a value no file can have, so a size that was never stored cannot pass.
  int64_t size = -1;
  EXPECT_EQ(file_size(fd, &size), kOk);
  EXPECT_EQ(size, 5);
  close(fd);
  // Both changes fail, so the process stays in its directory and the test has nothing to restore.
  EXPECT_EQ(change_directory(dir.file("missing").c_str()).value, ENOENT);
  EXPECT_EQ(change_directory(dir.file("five").c_str()).value, ENOTDIR);
}

}  // namespace
}  // namespace quimbelo
