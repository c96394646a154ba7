// The checker writes no file and leaves the terminal as it was: not the settings it would
// rewrite, not the screen file, not a temporary file; no clear, no change of the terminal's modes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "check/check_runs.h"

namespace quimbelo::testing {
namespace {

// Every name of the directory with its bytes and its modification time.
struct Snapshot {
  std::map<std::string, std::string> bytes;
  std::map<std::string, long long> mtimes;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const TempDir& dir) {
  Snapshot s;
  for (const std::string& name : dir.names()) {
    struct stat status {};
    EXPECT_EQ(stat(dir.file(name).c_str(), &status), 0) << name;
    s.mtimes[name] = status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
    if (S_ISREG(status.st_mode)) s.bytes[name] = dir.read(name);
  }
  return s;
}

// The same of the directory out/ in dir.
Snapshot snapshot_of_out(const TempDir& dir) {
  Snapshot s;
  struct stat status {};
  EXPECT_EQ(stat(dir.file("out/BILD.ANS").c_str(), &status), 0);
  s.mtimes["out/BILD.ANS"] = status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
  s.bytes["out/BILD.ANS"] = dir.read("out/BILD.ANS");
  EXPECT_EQ(stat(dir.file("out").c_str(), &status), 0);
  s.mtimes["out"] = status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
  return s;
}

// Settings that the next run rewrites, a screen file it would replace, and a list with
// findings.
void prepare(const TempDir& dir) {
  ASSERT_EQ(mkdir(dir.file("out").c_str(), 0755), 0);
  dir.write("QUIMBELO.CFG", "Anna\n2\n+01\nBILD.ANS\nout/\nNotiz\n");
  dir.write("QUIMBELO.TX", kCleanEntry + "\r\nohne Marker\r\n\r\n" + kCleanEntry + "\r\n");
  dir.write("out/BILD.ANS", "old screen file");
}

TEST(CheckUntouched, NoFileIsWrittenWhateverTheFindingsSay) {
  const std::vector<std::vector<std::string>> argument_lists = {
      {}, {"--show", "1"}, {"--show", "2", "--raw"}};
  for (const std::vector<std::string>& arguments : argument_lists) {
    SCOPED_TRACE(arguments.empty() ? "check" : arguments[1]);
    TempDir dir;
    prepare(dir);
    const Snapshot before = snapshot(dir);
    const Snapshot out_before = snapshot_of_out(dir);
    RunResult result = run_checker(dir.path(), arguments, {"RA=" + dir.path() + "/"});
    EXPECT_NE(result.exit_status, 2) << result.console;
    EXPECT_EQ(snapshot(dir), before);
    EXPECT_EQ(snapshot_of_out(dir), out_before);
  }
}

TEST(CheckUntouched, TheTerminalShowsNothingAndKeepsItsModes) {
  for (const char* argument : {"", "--show"}) {
    SCOPED_TRACE(argument);
    TempDir dir;
    prepare(dir);
    RunOptions options;
    options.program = Program::checker;
    if (std::string(argument) == "--show") options.arguments = {"--show", "1"};
    TerminalRun run(dir.path(), options);
    const unsigned flags_before = run.local_flags();
    int status = run.wait_exit();
    EXPECT_EQ(status, options.arguments.empty() ? 1 : 0);
    EXPECT_EQ(run.shown(), "");  // no clear, no banner, nothing on the terminal
    EXPECT_EQ(run.local_flags(), flags_before);
    EXPECT_FALSE(run.standard_output().empty());
  }
}

}  // namespace
}  // namespace quimbelo::testing
