// QUIMBELO.TX and QUIMBELO.CFG must be regular files: a device, a FIFO, a socket or a
// directory in their place stops the run with 5 at their open, at once and before any read,
// whatever would feed it; a regular file of any size is read as before.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "input/check_locations.h"
#include "support/expected_output.h"
#include "support/program_runner.h"
#include "support/run_inputs.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

enum class Kind { endless_device, null_device, fifo_without_writer, socket, directory };

struct KindCase {
  const char* name;
  Kind kind;
  const char* cause;  // in the diagnostic
};

const KindCase kKinds[] = {
    {"/dev/zero, which never ends", Kind::endless_device, "Operation not permitted"},
    {"/dev/null", Kind::null_device, "Operation not permitted"},
    {"a FIFO that nobody writes", Kind::fifo_without_writer, "Operation not permitted"},
    {"a socket", Kind::socket, "Operation not permitted"},
    {"a directory", Kind::directory, "Is a directory"},
};

// Puts the kind of file at path; the socket stays bound while sock is open.
void make(Kind kind, const std::string& path, int* sock) {
  switch (kind) {
    case Kind::endless_device:
      ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
      break;
    case Kind::null_device:
      ASSERT_EQ(symlink("/dev/null", path.c_str()), 0);
      break;
    case Kind::fifo_without_writer:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case Kind::socket: {
      *sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      ASSERT_GE(*sock, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(path.size(), sizeof address.sun_path);
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      ASSERT_EQ(bind(*sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      break;
    }
    case Kind::directory:
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
      break;
  }
}

TEST(InputKinds, OnlyRegularFilesAreRead) {
  for (bool settings : {false, true}) {
    for (const KindCase& c : kKinds) {
      const char* name = settings ? "QUIMBELO.CFG" : "QUIMBELO.TX";
      SCOPED_TRACE(std::string(name) + " is " + c.name);
      TempDir dir;
      dir.write(settings ? "QUIMBELO.TX" : "QUIMBELO.CFG", settings ? kEntryList : kSettings);
      int sock = -1;
      make(c.kind, dir.file(name), &sock);
      if (HasFatalFailure()) return;
      RunResult result = run_program_in(dir.path());
      if (sock >= 0) close(sock);
      EXPECT_EQ(result.exit_status, 5);
      EXPECT_EQ(result.standard_output,
                expected_report(5, settings ? kCheckSettingsOpen : kCheckCountOpen));
      EXPECT_EQ(result.console, expected_diagnostic(name, c.cause));
      if (settings) continue;
      EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettings);  // nothing written back
      EXPECT_FALSE(dir.exists("BILD.ANS"));
    }
  }
}

// A sparse list of 4 GiB (one line without a line end) and a line of 1 GiB without a line end
// in the settings: read in blocks and cut at 255 bytes, in bounded memory; the run ends.
TEST(InputKinds, ARegularFileOfAnySizeIsStillRead) {
  struct Case {
    const char* name;
    bool settings;  // the long file is the settings, else the list
    off_t size;
  };
  const Case cases[] = {
      {"a list of 4 GiB", false, off_t{4} << 30},
      {"settings of 1 GiB", true, off_t{1} << 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string big = dir.file(c.settings ? "QUIMBELO.CFG" : "QUIMBELO.TX");
    dir.write(c.settings ? "QUIMBELO.TX" : "QUIMBELO.CFG", c.settings ? kEntryList : kSettings);
    // Blanks from the start (a hole reads as NUL bytes): one line that never ends.
    int fd = open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "Anna", 4), 4);
    ASSERT_EQ(ftruncate(fd, c.size), 0);
    close(fd);
    RunResult result = run_program_in(dir.path());
    if (c.settings) {
      // The name is the first 255 bytes; the rest of the file is one line, which the write-back
      // drops; lines 2 to 5 are empty, so the screen file goes to standard output.
      EXPECT_EQ(result.exit_status, 0);
      std::string expected = "Anna" + std::string(251, '\0') + "\r\n\r\n0\r\n\r\n\r\n";
      EXPECT_TRUE(dir.read("QUIMBELO.CFG") == expected) << "not the written-back settings";
    } else {
      // A list of one entry, the first 255 bytes of its line.
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_TRUE(dir.exists("BILD.ANS"));
    }
  }
}

}  // namespace
}  // namespace quimbelo::testing
