// A screen file that is a FIFO: quimbelo-check looks at it without opening it, since an open
// for writing and its close would end the stream of a reader waiting there, and says what the
// run does: writes it while a reader waits, and otherwise stops with 152. Each check is
// followed by a real run on the same files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

#include "check/check_runs.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// Everything a reader at the FIFO has been given so far.
std::string read_waiting(int fd) {
  std::string bytes;
  char block[4096];
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) bytes.append(block, n);
  return bytes;
}

TEST(CheckFifoScreen, TellsBothOutcomesWithoutOpeningTheFifo) {
  const std::string foretold =
      "QUIMBELO.CFG:4: warning: the screen file \"BILD.ANS\" is a FIFO: the run writes it while "
      "a reader waits there, and otherwise stops with status 152 after its banner\n" +
      summary(1, 1, "1 finding in QUIMBELO.CFG");
  for (bool reader : {false, true}) {
    SCOPED_TRACE(reader ? "a reader waits" : "no reader");
    TempDir dir;
    dir.write("QUIMBELO.CFG", kCleanSettings);
    dir.write("QUIMBELO.TX", kCleanEntry + "\r\n");
    dir.make_fifo("BILD.ANS");
    int reading =
        reader ? open(dir.file("BILD.ANS").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    ASSERT_EQ(reading >= 0, reader);
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.file("BILD.ANS").c_str(), IN_OPEN), 0);

    RunResult check = run_checker(dir.path());
    EXPECT_EQ(check.exit_status, 1);
    EXPECT_EQ(check.standard_output, foretold);
    EXPECT_EQ(check.console, "");
    char event[4096];
    EXPECT_LT(read(watch, event, sizeof event), 0) << "the check opened the FIFO";
    close(watch);

    RunResult run = run_program_in(dir.path());
    if (reader) {
      EXPECT_EQ(run.exit_status, 0) << run.console;
      std::string screen = read_waiting(reading);
      EXPECT_TRUE(screen.ends_with("\x01\r\n")) << "not the whole screen file";
      close(reading);
    } else {
      EXPECT_EQ(run.exit_status, 152) << run.console;
    }
  }
}

}  // namespace
}  // namespace quimbelo::testing
