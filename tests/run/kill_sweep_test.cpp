// A run stopped at the entry of each of its system calls in turn, one stop per run: killed
// (SIGKILL) or asked to end (SIGTERM). Whatever the call, the settings hold the old bytes or
// the new ones, the list is untouched, the screen file is the previous one (or none) or the
// complete new one, and nothing else is left but, after a kill at a rename itself, the one new
// file that was about to be renamed. The next complete run then leaves every file as it should.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/temporary_file.h"
#include "support/program_runner.h"
#include "support/system_call_trace.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// One entry, so every run draws it and makes the same calls.
const std::string kEntryList = "Hallo$2Welt$3heute$4immer$5morgen!$6Ende\r\n";
// Not in written-back form, and with a sixth line that the write-back drops.
const std::string kOldSettings = "Anna\r\n2\r\n+01\r\nBILD.ANS\r\n\r\nalt\r\n";
const std::string kNewSettings = "Anna\r\n2\r\n1\r\nBILD.ANS\r\n\r\n";
const std::string kPreviousScreen = "altes Bild\r\n";

enum class Path { rename, in_place };

struct Sweep {
  const char* name;
  Path path;     // in place: the settings have a second hard link
  bool changed;  // the settings differ from their written-back form; a previous screen exists
  int signal_number;
};

void PrintTo(const Sweep& sweep, std::ostream* out) {
  *out << sweep.name;
}

struct stat status_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

class KillSweep : public ::testing::TestWithParam<Sweep> {
 protected:
  void SetUp() override {
    if (!strace_usable()) GTEST_SKIP() << "strace is not installed or may not trace here";
  }

  void prepare(const TempDir& dir) const {
    const Sweep& sweep = GetParam();
    dir.write("QUIMBELO.CFG", sweep.changed ? kOldSettings : kNewSettings);
    dir.write("QUIMBELO.TX", kEntryList);
    if (sweep.changed) dir.write("BILD.ANS", kPreviousScreen);
    if (sweep.path == Path::in_place) {
      ASSERT_EQ(link(dir.file("QUIMBELO.CFG").c_str(), dir.file("ZWEITER.CFG").c_str()), 0);
    }
  }

  std::set<std::string> names_after_complete_run() const {
    std::set<std::string> names = {"QUIMBELO.CFG", "QUIMBELO.TX", "BILD.ANS"};
    if (GetParam().path == Path::in_place) names.insert("ZWEITER.CFG");
    return names;
  }

  // The calls of a complete run from its first look at its files on; the calls before it
  // (loading, signal handling, the console) touch none of them. Keeps the complete screen.
  std::vector<SystemCall> calls_to_stop_at() {
    TempDir dir;
    prepare(dir);
    std::vector<SystemCall> all = trace_run(dir.path());
    complete_screen_ = dir.read("BILD.ANS");
    std::vector<SystemCall> calls;
    for (const SystemCall& call : all) {
      if (!calls.empty() || call.line.find("\"QUIMBELO.TX\"") != std::string::npos) {
        calls.push_back(call);
      }
    }
    return calls;
  }

  // A leftover name may only come from a kill at a rename.
  void check_names(const TempDir& dir, const SystemCall& call, std::set<std::string> expected,
                   std::string* leftover) const {
    for (const std::string& name : dir.names()) {
      if (expected.erase(name) == 1) continue;
      bool allowed = GetParam().signal_number == SIGKILL &&
                     (call.name == "rename" || call.name == "renameat") &&
                     name.starts_with(kTemporaryPrefix) && leftover->empty();
      EXPECT_TRUE(allowed) << "left behind: " << name;
      if (allowed) *leftover = name;
    }
    for (const std::string& name : expected) {
      if (name != "BILD.ANS") ADD_FAILURE() << "gone: " << name;
    }
  }

  void check_stopped_run(const TempDir& dir, const SystemCall& call, const RunResult& result,
                         const struct stat& settings_before, std::string* leftover) const {
    const Sweep& sweep = GetParam();
    if (sweep.signal_number == SIGKILL) {
      EXPECT_EQ(result.signal, SIGKILL);
    } else {
      // Ended at its next check without a report, or past its last one.
      EXPECT_EQ(result.signal, 0);
      EXPECT_TRUE(result.exit_status == 255 || result.exit_status == 0) << result.exit_status;
      EXPECT_EQ(result.standard_output, "");
    }
    std::string settings = dir.read("QUIMBELO.CFG");
    if (!sweep.changed) {
      // Never rewritten: the same file, bytes and time.
      struct stat after = status_of(dir.file("QUIMBELO.CFG"));
      EXPECT_EQ(settings, kNewSettings);
      EXPECT_EQ(after.st_ino, settings_before.st_ino);
      EXPECT_EQ(after.st_mtim.tv_sec, settings_before.st_mtim.tv_sec);
      EXPECT_EQ(after.st_mtim.tv_nsec, settings_before.st_mtim.tv_nsec);
    } else if (sweep.path == Path::rename) {
      EXPECT_TRUE(settings == kOldSettings || settings == kNewSettings) << settings;
    } else {
      // The new lines may be followed by old bytes of the sixth line, which nothing reads.
      EXPECT_TRUE(settings == kOldSettings || settings.starts_with(kNewSettings)) << settings;
    }
    if (sweep.path == Path::in_place) {
      EXPECT_EQ(status_of(dir.file("ZWEITER.CFG")).st_ino, settings_before.st_ino);
    }
    EXPECT_EQ(dir.read("QUIMBELO.TX"), kEntryList);
    if (dir.exists("BILD.ANS")) {
      std::string screen = dir.read("BILD.ANS");
      EXPECT_TRUE(screen == complete_screen_ || (sweep.changed && screen == kPreviousScreen))
          << screen.size() << " bytes";
    } else {
      EXPECT_FALSE(sweep.changed) << "the previous screen file is gone";
    }
    std::set<std::string> expected = names_after_complete_run();
    check_names(dir, call, expected, leftover);
  }

  std::string complete_screen_;
};

TEST_P(KillSweep, EverySystemCall) {
  std::vector<SystemCall> calls = calls_to_stop_at();
  ASSERT_FALSE(calls.empty());
  const Sweep& sweep = GetParam();
  std::set<std::string> names;
  for (const SystemCall& call : calls) names.insert(call.name);
  // The sweep reaches the steps that matter.
  if (sweep.changed) {
    EXPECT_TRUE(names.contains("fsync"));
    EXPECT_TRUE(names.contains(sweep.path == Path::rename ? "linkat" : "pwrite64"));
  } else {
    EXPECT_TRUE(names.contains("pread64"));
  }
  for (const SystemCall& call : calls) {
    SCOPED_TRACE(call.name + " #" + std::to_string(call.number) + ": " + call.line);
    TempDir dir;
    prepare(dir);
    struct stat settings_before = status_of(dir.file("QUIMBELO.CFG"));
    RunResult stopped = run_program_in(dir.path(), signalled_at(call, sweep.signal_number));
    std::string leftover;
    check_stopped_run(dir, call, stopped, settings_before, &leftover);

    RunResult next = run_program_in(dir.path());
    EXPECT_EQ(next.exit_status, 0) << next.standard_output;
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), kNewSettings);
    EXPECT_TRUE(dir.read("BILD.ANS") == complete_screen_) << "the screen file is not complete";
    std::set<std::string> expected = names_after_complete_run();
    if (!leftover.empty()) expected.insert(leftover);
    EXPECT_EQ(dir.names(), expected);
    if (HasFailure()) return;  // one stop point's story is enough to read
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, KillSweep,
    ::testing::Values(Sweep{"RenameChangedKill", Path::rename, true, SIGKILL},
                      Sweep{"RenameChangedTerm", Path::rename, true, SIGTERM},
                      Sweep{"RenameUnchangedKill", Path::rename, false, SIGKILL},
                      Sweep{"RenameUnchangedTerm", Path::rename, false, SIGTERM},
                      Sweep{"InPlaceChangedKill", Path::in_place, true, SIGKILL},
                      Sweep{"InPlaceChangedTerm", Path::in_place, true, SIGTERM},
                      Sweep{"InPlaceUnchangedKill", Path::in_place, false, SIGKILL},
                      Sweep{"InPlaceUnchangedTerm", Path::in_place, false, SIGTERM}),
    [](const ::testing::TestParamInfo<Sweep>& sweep) { return std::string(sweep.param.name); });

}  // namespace
}  // namespace quimbelo::testing
