// The screen file's path has the kernel's limits and no others: a chain of 40 symbolic links
// is followed and one of 41 gives what the kernel gives (status 3), and a target whose own
// path is near PATH_MAX is still replaced whole, its new file made beside it by a short name.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <set>
#include <string>

#include "screen/check_locations.h"
#include "support/expected_output.h"
#include "support/program_runner.h"
#include "support/run_inputs.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

TEST(ScreenPathLimits, FortyLinksAreFollowedAndFortyOneAreNot) {
  for (int links : {40, 41}) {
    SCOPED_TRACE(links);
    TempDir dir;
    dir.write("QUIMBELO.CFG", kSettingsWritten);
    dir.write("QUIMBELO.TX", kEntryList);
    dir.write("ZIEL.ANS", "altes Bild\r\n");
    // BILD.ANS -> L1 -> ... -> ZIEL.ANS
    std::string next = "ZIEL.ANS";
    for (int i = links - 1; i >= 1; --i) {
      std::string name = "L" + std::to_string(i);
      ASSERT_EQ(symlink(next.c_str(), dir.file(name).c_str()), 0);
      next = name;
    }
    ASSERT_EQ(symlink(next.c_str(), dir.file("BILD.ANS").c_str()), 0);
    // The kernel's own open is the yardstick.
    int fd = open(dir.file("BILD.ANS").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    const bool kernel_follows = fd >= 0;
    if (fd >= 0) close(fd);
    EXPECT_EQ(kernel_follows, links <= 40);
    RunResult result = run_program_in(dir.path());
    if (kernel_follows) {
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_TRUE(dir.read("ZIEL.ANS") == undisturbed_screen_file());
    } else {
      EXPECT_EQ(result.exit_status, 3);
      EXPECT_EQ(result.standard_output, expected_report(3, kCheckScreenCreate));
      EXPECT_EQ(result.console,
                expected_diagnostic("BILD.ANS", "Too many levels of symbolic links"));
      EXPECT_EQ(dir.read("ZIEL.ANS"), "altes Bild\r\n");
    }
    struct stat status;
    ASSERT_EQ(lstat(dir.file("BILD.ANS").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link itself stays";
  }
}

TEST(ScreenPathLimits, ATargetNearPathMaxIsStillReplacedWhole) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettingsWritten);
  dir.write("QUIMBELO.TX", kEntryList);
  // Directories until the target's directory is 16 bytes short of PATH_MAX: the kernel opens
  // the target, but a new file's name beside it, as a path, would pass the limit.
  const std::size_t goal = PATH_MAX - 16;
  std::string deep = dir.path();
  while (goal - deep.size() > 256) {
    deep += "/" + std::string(200, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  }
  deep += "/" + std::string(goal - deep.size() - 1, 'e');
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  ASSERT_EQ(deep.size(), goal);
  const std::string last = "BILD.ANS";
  const std::string target = deep + "/" + last;
  ASSERT_LT(target.size(), static_cast<std::size_t>(PATH_MAX));
  write_file(target, "altes Bild\r\n");
  ASSERT_EQ(symlink(target.c_str(), dir.file("BILD.ANS").c_str()), 0);
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_TRUE(read_file(target) == undisturbed_screen_file()) << "not the complete screen file";
  EXPECT_EQ(names_in(deep), (std::set<std::string>{last})) << "a file left beside the target";
}

}  // namespace
}  // namespace quimbelo::testing
