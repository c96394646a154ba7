// Where the file system makes no file without a name (O_TMPFILE refused, as some do), the new
// files get short names of their own from the start: the run still replaces both files
// whole, and a failure still leaves nothing behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "input/check_locations.h"
#include "platform/temporary_file.h"
#include "screen/check_locations.h"
#include "support/expected_output.h"
#include "support/file_metadata.h"
#include "support/kernel_protections.h"
#include "support/program_runner.h"
#include "support/run_inputs.h"
#include "support/system_call_trace.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

const std::string kPreviousScreen = "altes Bild\r\n";

void prepare(const TempDir& dir, const std::string& settings) {
  dir.write("QUIMBELO.CFG", settings);
  dir.write("QUIMBELO.TX", kEntryList);
  dir.write("BILD.ANS", kPreviousScreen);
}

// The numbers, among the openat calls of a run, of those that make a nameless file, once each
// one refused is followed by the open that makes a named file in its place.
std::vector<int> nameless_file_opens(const std::string& settings) {
  TempDir dir;
  prepare(dir, settings);
  std::vector<int> numbers;
  for (const SystemCall& call : trace_run(dir.path())) {
    if (call.name == "openat" && call.line.find("O_TMPFILE") != std::string::npos) {
      numbers.push_back(call.number + static_cast<int>(numbers.size()));
    }
  }
  return numbers;
}

TEST(NamedTemporaryFiles, TakeThePlaceOfNamelessOnes) {
  if (!strace_usable()) GTEST_SKIP() << "strace is not installed or may not trace here";
  const std::string complete_screen = [] {
    TempDir dir;
    prepare(dir, kSettingsWritten);
    EXPECT_EQ(run_program_in(dir.path()).exit_status, 0);
    return dir.read("BILD.ANS");
  }();
  struct Case {
    const char* name;
    std::string settings;
    long file_size_limit;  // 0 for none
    int status;
    std::string output;
    std::string settings_after;
    bool screen_written;
  };
  const Case cases[] = {
      {"complete run", kSettings, 0, 0, "", kSettingsWritten, true},
      {"settings cut short", kSettings, 10, 101, expected_report(101, kCheckSettingsCloseWrite),
       kSettings, false},
      // The eighth block of the screen file fills up during its record 11.
      {"screen file cut short", kSettingsWritten, 1000, 101,
       expected_report(101, kCheckScreenRecord + 11), kSettingsWritten, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> refused = nameless_file_opens(c.settings);
    ASSERT_EQ(refused.size(), c.settings == kSettings ? 2u : 1u);
    TempDir dir;
    prepare(dir, c.settings);
    RunOptions options;
    if (c.file_size_limit != 0) options.file_size_limit = c.file_size_limit;
    RunResult result =
        run_program_in(dir.path(), refused_at("openat", refused, "EOPNOTSUPP", options));
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.standard_output, c.output);
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), c.settings_after);
    EXPECT_TRUE(dir.read("BILD.ANS") == (c.screen_written ? complete_screen : kPreviousScreen));
    EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX", "BILD.ANS"}));
  }
}

// The descriptor an openat line gave, -1 when it failed.
int opened_fd(const std::string& line) {
  std::size_t at = line.rfind(") = ");
  if (at == std::string::npos) return -1;
  return std::atoi(line.c_str() + at + 4);
}

bool on_fd(const SystemCall& call, int fd) {
  return call.line.starts_with(call.name + "(" + std::to_string(fd) + ",") ||
         call.line.starts_with(call.name + "(" + std::to_string(fd) + ")");
}

// Made with a name, the new file is the owner's alone until it is complete: created 0600, given
// its owner and attributes, written, and only then its mode. Another user who opens it while
// it is written is refused.
TEST(NamedTemporaryFiles, ArePrivateUntilComplete) {
  if (!strace_usable()) GTEST_SKIP() << "strace is not installed or may not trace here";
  std::vector<int> refused = nameless_file_opens(kSettings);
  ASSERT_EQ(refused.size(), 2u);
  TempDir dir;
  prepare(dir, kSettings);
  ASSERT_EQ(chmod(dir.file("BILD.ANS").c_str(), 0644), 0);
  ASSERT_EQ(chmod(dir.file("QUIMBELO.CFG").c_str(), 0664), 0);
  RunResult result;
  std::vector<SystemCall> calls =
      trace_refused_run(dir.path(), "openat", refused, "EOPNOTSUPP", &result);
  ASSERT_EQ(result.exit_status, 0) << result.standard_output;
  int named_files = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const SystemCall& open_call = calls[i];
    if (open_call.name != "openat" || open_call.line.find(kTemporaryPrefix) == std::string::npos ||
        open_call.line.find("O_CREAT") == std::string::npos) {
      continue;
    }
    ++named_files;
    SCOPED_TRACE(open_call.line);
    EXPECT_NE(open_call.line.find("O_EXCL"), std::string::npos);
    EXPECT_TRUE(open_call.line.find(", 0600) = ") != std::string::npos) << "not made private";
    int fd = opened_fd(open_call.line);
    ASSERT_GE(fd, 0);
    std::size_t last_write = 0;
    std::size_t owner = 0;
    std::size_t mode = 0;
    for (std::size_t j = i + 1; j < calls.size(); ++j) {
      if (calls[j].name == "close" && on_fd(calls[j], fd)) break;
      if (!on_fd(calls[j], fd)) continue;
      if (calls[j].name == "write") last_write = j;
      if (calls[j].name == "fchown") owner = j;
      if (calls[j].name == "fchmod") mode = j;
    }
    EXPECT_GT(owner, i);
    EXPECT_GT(mode, owner) << "the mode before the owner";
    EXPECT_GT(mode, last_write) << "the mode before the file was complete";
  }
  EXPECT_EQ(named_files, 2);
  EXPECT_EQ(file_status(dir.file("BILD.ANS")).st_mode & 07777, 0644u);
  EXPECT_EQ(file_status(dir.file("QUIMBELO.CFG")).st_mode & 07777, 0664u);
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
}

// What another user meets who opens a named new file while it is written: a file of mode 0600
// that is not theirs.
TEST(NamedTemporaryFiles, AnotherUserCannotOpenOneWhileItIsWritten) {
  if (!running_as_root()) GTEST_SKIP() << "needs root, and the other user to try";
  if (!strace_usable()) GTEST_SKIP() << "strace is not installed or may not trace here";
  // Settings in written-back form: the screen file is the one new file of the run.
  std::vector<int> refused = nameless_file_opens(kSettingsWritten);
  ASSERT_EQ(refused.size(), 1u);
  int first_screen_write = 0;
  {
    TempDir plain;
    prepare(plain, kSettingsWritten);
    for (const SystemCall& call : trace_run(plain.path())) {
      if (call.name == "write" && call.line.find("\\33[2J") != std::string::npos) {
        first_screen_write = call.number;
        break;
      }
    }
  }
  ASSERT_GT(first_screen_write, 0);
  TempDir dir;
  prepare(dir, kSettingsWritten);
  dir.open_to_everyone();
  // The run stops itself at its first write into the new file, which has its name by then.
  RunOptions options = refused_at("openat", refused, "EOPNOTSUPP");
  options.wrapper.push_back("-e");
  options.wrapper.push_back("inject=write:signal=SIGSTOP:when=" +
                            std::to_string(first_screen_write));
  BackgroundRun run(dir.path(), options);
  std::string named;
  for (int i = 0; i < 5000 && named.empty(); ++i) {
    for (const std::string& name : dir.names()) {
      if (name.starts_with(kTemporaryPrefix)) named = name;
    }
    if (named.empty()) usleep(1000);
  }
  ASSERT_FALSE(named.empty()) << "no named new file";
  const std::string path = dir.file(named);
  EXPECT_EQ(file_status(path).st_mode & 07777, 0600u);
  EXPECT_FALSE(as_other_user([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC) >= 0; }))
      << "the other user could open the new file";
  // SIGCONT to the run's process group, the tracer and the program, until it has ended: the
  // stop may come only after the first SIGCONT.
  RunResult result;
  for (int i = 0; i < 5000 && !run.try_wait(&result); ++i) {
    kill(-run.pid(), SIGCONT);
    usleep(2000);
  }
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(dir.read("BILD.ANS") != kPreviousScreen);
  EXPECT_EQ(file_status(dir.file("BILD.ANS")).st_mode & 07777, 0666u & ~current_umask());
}

}  // namespace
}  // namespace quimbelo::testing
