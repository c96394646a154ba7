// What quimbelo-show reads: a regular file, or standard input, of at most the bound. A FIFO,
// a device, a socket or a link planted by another user is refused at once with status 2, and a
// larger input paints nothing.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "screen/screen_records.h"
#include "show/screen_input.h"
#include "show/show_runs.h"
#include "support/kernel_protections.h"
#include "support/lease_hold.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "text/bounded_string.h"

namespace quimbelo::testing {
namespace {

// Every record of the largest screen file quimbelo writes, with its CR LF, fits the bound.
static_assert(kScreenRecordMaximum * (kTextMaximum + 2) < kScreenFileMaximum);

const std::string kScreenFile = "\x1b[2J\x1b[3;5H\x1b[1;37;44mHallo\x1b[0m\r\n\x01\r\n";

RunResult show_in(const TempDir& dir, std::vector<std::string> arguments,
                  const std::string& standard_input = "") {
  RunOptions options;
  options.program = Program::show;
  options.arguments = std::move(arguments);
  options.standard_input = standard_input;
  return run_program_in(dir.path(), options);
}

bool make_socket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

TEST(ShowInput, WhatIsNoRegularFileIsRefusedAtOnceInBothModes) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("FIFO.ANS").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.file("NULLEN.ANS").c_str()), 0);
  ASSERT_TRUE(make_socket(dir.file("SOCKET.ANS")));
  struct Case {
    const char* name;
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      // A FIFO without a writer held the old viewer at its open for ever.
      {"a FIFO", "FIFO.ANS", "FIFO.ANS: Operation not permitted"},
      {"/dev/zero", "/dev/zero", "/dev/zero: Operation not permitted"},
      {"a link to /dev/zero", "NULLEN.ANS", "NULLEN.ANS: Operation not permitted"},
      {"a socket", "SOCKET.ANS", "SOCKET.ANS: Operation not permitted"},
      {"a directory", ".", ".: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool inline_rows : {true, false}) {
      std::vector<std::string> arguments;
      if (inline_rows) arguments.push_back("--inline");
      arguments.push_back(c.file);
      RunResult result = show_in(dir, arguments);
      EXPECT_EQ(result.signal, 0);
      EXPECT_EQ(result.exit_status, 2);
      EXPECT_EQ(result.console, "quimbelo-show: " + c.message + "\n");
      EXPECT_EQ(result.standard_output, "");
    }
  }
}

TEST(ShowInput, AnInputLargerThanTheBoundPaintsNothing) {
  TempDir dir;
  // The bound filled with cursor sequences in front of the screen file, so nothing scrolls.
  std::string padding;
  while (kScreenFileMaximum - padding.size() - kScreenFile.size() >= 6) padding += "\x1b[H";
  const std::size_t rest = kScreenFileMaximum - padding.size() - kScreenFile.size();
  padding += "\x1b[" + std::string(rest - 3, '0') + "H";  // 3 to 5 bytes
  const std::string largest = padding + kScreenFile;
  ASSERT_EQ(largest.size(), kScreenFileMaximum);
  dir.write("GROSS.ANS", largest);
  const std::string one_more = largest + "x";
  dir.write("ZUGROSS.ANS", one_more);
  // The viewer took minutes for 100 MB of screen clearings.
  std::string clearings;
  while (clearings.size() < 4 * 1024 * 1024) clearings += "\x1b[2J";
  dir.write("LOESCHT.ANS", clearings);
  const std::string too_large =
      ": larger than a screen file can be (" + std::to_string(kScreenFileMaximum) + " bytes)\n";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string standard_input;
    std::string message;
  };
  const Case cases[] = {
      {"one byte too many", {"ZUGROSS.ANS"}, "", "quimbelo-show: ZUGROSS.ANS" + too_large},
      {"one byte too many on standard input",
       {},
       dir.file("ZUGROSS.ANS"),
       "quimbelo-show: standard input" + too_large},
      {"megabytes of clearings", {"LOESCHT.ANS"}, "", "quimbelo-show: LOESCHT.ANS" + too_large},
      {"/dev/zero as standard input",
       {"-"},
       "/dev/zero",
       "quimbelo-show: standard input" + too_large},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool inline_rows : {true, false}) {
      std::vector<std::string> arguments = c.arguments;
      if (inline_rows) arguments.insert(arguments.begin(), "--inline");
      RunResult result = show_in(dir, arguments, c.standard_input);
      EXPECT_EQ(result.signal, 0);
      EXPECT_EQ(result.exit_status, 2);
      EXPECT_EQ(result.console, c.message);
      EXPECT_EQ(result.standard_output, "");
    }
  }
  RunResult at_the_bound = show_in(dir, {"--inline", "GROSS.ANS"});
  EXPECT_EQ(at_the_bound.exit_status, 0);
  EXPECT_EQ(at_the_bound.console, "");
  EXPECT_NE(at_the_bound.standard_output.find("Hallo"), std::string::npos);
}

// Another process's lease on the file held the viewer at its open for the kernel's
// lease-break-time (45 s), and every login at the motd with it: the file is refused at once.
TEST(ShowInput, ALeasedFileIsRefusedAtOnceInBothModes) {
  TempDir dir;
  for (bool inline_rows : {true, false}) {
    SCOPED_TRACE(inline_rows ? "--inline" : "cleared");
    LeaseHold lease(dir.file("BILD.ANS"), kScreenFile);
    if (!lease.held()) GTEST_SKIP() << "no lease can be taken here";
    std::vector<std::string> arguments;
    if (inline_rows) arguments.push_back("--inline");
    arguments.push_back("BILD.ANS");
    RunResult result = show_in(dir, arguments);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.console, "quimbelo-show: BILD.ANS: Resource temporarily unavailable\n");
    EXPECT_EQ(result.standard_output, "");
  }
  // Without the lease the same file is shown.
  RunResult result = show_in(dir, {"--inline", "BILD.ANS"});
  EXPECT_EQ(result.exit_status, 0) << result.console;
  EXPECT_NE(result.standard_output.find("Hallo"), std::string::npos);
}

// A sticky directory that everyone may write, as /tmp, with a link in it that nobody planted
// to a file only root may read.
struct PlantedLink {
  TempDir shared;
  TempDir victim;
  bool planted = false;
  PlantedLink() {
    victim.write("GEHEIM", "\x1b[2Jgeheim\r\n");
    chmod(victim.file("GEHEIM").c_str(), 0600);
    chmod(victim.path().c_str(), 0755);
    chmod(shared.path().c_str(), 01777);
    const std::string target = victim.file("GEHEIM");
    const std::string link = shared.file("BILD.ANS");
    planted = as_other_user([&] { return symlink(target.c_str(), link.c_str()) == 0; });
  }
};

void expect_planted_link_refused(bool protections_on) {
  if (!running_as_root()) GTEST_SKIP() << "needs root, and the other user to plant the link";
  KernelProtections protections(protections_on);
  if (!protections.set()) GTEST_SKIP() << "the kernel's protections cannot be set here";
  PlantedLink link;
  if (!link.planted) GTEST_SKIP() << "the other user cannot plant a link here";
  for (bool inline_rows : {true, false}) {
    std::vector<std::string> arguments;
    if (inline_rows) arguments.push_back("--inline");
    arguments.push_back("BILD.ANS");
    RunResult result = show_in(link.shared, arguments);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.console, "quimbelo-show: BILD.ANS: Permission denied\n");
    EXPECT_EQ(result.standard_output.find("geheim"), std::string::npos);
    EXPECT_EQ(result.standard_output, "");
  }
}

TEST(ShowInput, ALinkPlantedByAnotherUserIsRefusedWithTheProtectionsOn) {
  expect_planted_link_refused(true);
}

// Opening the file follows Debian's rule for links whatever the machine's setting.
TEST(ShowInput, ALinkPlantedByAnotherUserIsRefusedWithTheProtectionsOff) {
  expect_planted_link_refused(false);
}

TEST(ShowInput, ALinkOfTheRunningUserIsFollowed) {
  TempDir dir;
  dir.write("ECHT.ANS", kScreenFile);
  ASSERT_EQ(symlink("ECHT.ANS", dir.file("BILD.ANS").c_str()), 0);
  RunResult result = show_in(dir, {"--inline", "BILD.ANS"});
  EXPECT_EQ(result.exit_status, 0) << result.console;
  EXPECT_NE(result.standard_output.find("Hallo"), std::string::npos);
}

}  // namespace
}  // namespace quimbelo::testing
