// Every platform call of a complete run fails in turn: the Nth call that a kind of failure can
// hit fails, once or from then on, for N = 1, 2, ... until a run no longer reaches N. Each run
// goes through the real Linux layer on real files; only the console, the report, the
// environment and the clock are kept in memory. The files are replaced by rename, or, when
// each has a second hard link, written in place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/env_wrapper.h"
#include "platform/error_numbers.h"
#include "platform/linux_env.h"
#include "run/end_run.h"
#include "run/program_state.h"
#include "run/run_program.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

enum class FaultKind { cannot_open, io_error, short_write };
enum class Call { open, fetch, pass_on, close, device_test };

struct Fault {
  const char* name;
  FaultKind kind;
  ErrorNumber open_error;  // for cannot_open
};

enum class Path { rename, in_place };

struct Setting {
  Fault fault;
  Path path;
};

void PrintTo(const Setting& setting, std::ostream* out) {
  *out << setting.fault.name << (setting.path == Path::in_place ? "InPlace" : "");
}

// The calls that a kind of failure can hit; N counts only these.
bool affects(FaultKind kind, Call call) {
  switch (kind) {
    case FaultKind::cannot_open:
      return call == Call::open;
    case FaultKind::io_error:
      return true;
    case FaultKind::short_write:
      return call == Call::pass_on;
  }
  return false;
}

ErrorNumber io_error_number(Call call) {
  if (call == Call::fetch) return kErrorReadFault;
  if (call == Call::pass_on) return kErrorWriteFault;
  return kErrorGeneralFailure;
}

// Passes every call on to a LinuxEnv that was never started, except the Nth call (or every
// call from the Nth on) that the fault can hit, which fails.
class FaultyEnv final : public EnvWrapper {
 public:
  FaultyEnv(Fault fault, int nth, bool from_then_on)
      : EnvWrapper(&inner_), fault_(fault), nth_(nth), from_then_on_(from_then_on) {}
  ~FaultyEnv() override {
    // The error stop leaves files open, as the process end would close them.
    for (Handle handle : open_) ::close(handle);
  }

  int calls() const { return calls_; }
  // The numbers of the failures injected, as the exit status shows them.
  const std::vector<int>& injected() const { return injected_; }
  const std::string& console() const { return console_; }
  const std::string& standard_output() const { return standard_output_; }

  ErrorNumber open_existing(const char* name, Handle* handle) override {
    if (ErrorNumber error = injected_error(Call::open); error != kOk) return error;
    return track(inner_.open_existing(name, handle), *handle);
  }
  ErrorNumber create_file(const char* name, Handle* handle) override {
    if (ErrorNumber error = injected_error(Call::open); error != kOk) return error;
    return track(inner_.create_file(name, handle), *handle);
  }
  ErrorNumber create_replacement(const char* name, Replacement kind, Handle* handle) override {
    if (ErrorNumber error = injected_error(Call::open); error != kOk) return error;
    ErrorNumber error = track(inner_.create_replacement(name, kind, handle), *handle);
    if (error == kOk) replacement_ = *handle;
    return error;
  }
  ErrorNumber fetch(Handle handle, uint8_t* buffer, std::size_t capacity,
                    std::size_t* got) override {
    if (ErrorNumber error = injected_error(Call::fetch); error != kOk) return error;
    return inner_.fetch(handle, buffer, capacity, got);
  }
  ErrorNumber pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                      std::size_t* taken) override {
    if (handle == kConsole || handle == kStandardOutput) {
      (handle == kConsole ? console_ : standard_output_)
          .append(reinterpret_cast<const char*>(bytes), count);
      *taken = count;
      return kOk;
    }
    ErrorNumber error = injected_error(Call::pass_on);
    if (error == kOk) return inner_.pass_on(handle, bytes, count, taken);
    *taken = 0;
    if (fault_.kind == FaultKind::short_write && count / 2 > 0) {
      std::size_t half = 0;
      EXPECT_EQ(inner_.pass_on(handle, bytes, count / 2, &half), kOk);
      *taken = half;
    }
    return fault_.kind == FaultKind::short_write ? kOk : error;
  }
  ErrorNumber close(Handle handle) override {
    if (ErrorNumber error = injected_error(Call::close); error != kOk) {
      // A close that fails leaves the replacement unfinished; finish() removes it. Any other
      // descriptor is freed, as Linux frees it even when close reports an error.
      if (handle != replacement_) {
        untrack(handle);
        ::close(handle);
      }
      return error;
    }
    untrack(handle);
    if (handle == replacement_) replacement_ = -1;
    return inner_.close(handle);
  }
  void discard(Handle handle) override {
    untrack(handle);
    if (handle == replacement_) replacement_ = -1;
    inner_.discard(handle);
  }
  ErrorNumber is_character_device(Handle handle, bool* result) override {
    if (ErrorNumber error = injected_error(Call::device_test); error != kOk) return error;
    return inner_.is_character_device(handle, result);
  }
  // An injected failure has no errno behind it.
  SystemError last_system_error() override { return kNoSystemError; }
  void clear_screen() override { console_ += "<clear>"; }
  bool take_break() override { return false; }
  void discard_keystrokes() override {}
  const char* const* environment() override { return kEnvironment; }
  TimeOfDay time_of_day() override { return TimeOfDay{13, 37, 4, 2}; }
  void finish() override {
    inner_.finish();
    untrack(replacement_);
  }

 private:
  static constexpr const char* kEnvironment[] = {"LANG=C", "HOME=/nonexistent", nullptr};

  ErrorNumber injected_error(Call call) {
    if (!affects(fault_.kind, call)) return kOk;
    ++calls_;
    if (from_then_on_ ? calls_ < nth_ : calls_ != nth_) return kOk;
    ErrorNumber error = fault_.kind == FaultKind::cannot_open   ? fault_.open_error
                        : fault_.kind == FaultKind::short_write ? kErrorDiskFull
                                                                : io_error_number(call);
    injected_.push_back(number_of(error));
    return error;
  }
  ErrorNumber track(ErrorNumber error, Handle handle) {
    if (error == kOk) open_.push_back(handle);
    return error;
  }
  void untrack(Handle handle) {
    open_.erase(std::remove(open_.begin(), open_.end(), handle), open_.end());
  }

  LinuxEnv inner_;
  Fault fault_;
  int nth_;
  bool from_then_on_;
  int calls_ = 0;
  std::vector<int> injected_;
  std::vector<Handle> open_;
  Handle replacement_ = -1;
  std::string console_;
  std::string standard_output_;
};

// A title long enough that the settings take two blocks both ways.
const std::string kTitleName = "Familie " + std::string(140, 'T');
const std::string kSettings = kTitleName + "\r\n2\r\n  +01 und Worte\r\nBILD.ANS\r\n\r\nalt\r\n";
const std::string kCanonicalSettings = kTitleName + "\r\n2\r\n1\r\nBILD.ANS\r\n\r\n";
const std::string kEntries =
    "Erster Text$2zwei$3drei$4vier$5fuenf$6sechs, der erste Eintrag in der Liste\r\n"
    "Zweiter Text$2zwei$3drei$4vier$5fuenf$6sechs, der zweite Eintrag in der Liste\r\n"
    "Dritter Text$2zwei$3drei$4vier$5fuenf$6sechs, der dritte Eintrag in der Liste\r\n"
    "Vierter Text$2zwei$3drei$4vier$5fuenf$6sechs, der vierte Eintrag in der Liste\r\n"
    "Fuenfter Text$2zwei$3drei$4vier$5fuenf$6sechs, der fuenfte Eintrag der Liste\r\n";
const std::string kOldScreen = "altes Bild\r\n";

struct RunResult {
  int status = -1;
  int calls = 0;
  std::vector<int> injected;
  std::string console;
  std::string standard_output;
  std::string settings;
  std::string entries;
  std::string screen;
  std::string linked_settings;  // in place: the same files under their second names
  std::string linked_screen;
  std::set<std::string> names;
};

// The names of the files a run starts from.
std::set<std::string> names_of(Path path) {
  std::set<std::string> names = {"BILD.ANS", "QUIMBELO.CFG", "QUIMBELO.TX"};
  if (path == Path::in_place) names.insert({"ZWEIT.ANS", "ZWEITER.CFG"});
  return names;
}

RunResult run_with(Setting setting, int nth, bool from_then_on) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettings);
  dir.write("QUIMBELO.TX", kEntries);
  dir.write("BILD.ANS", kOldScreen);
  if (setting.path == Path::in_place) {
    EXPECT_EQ(link(dir.file("QUIMBELO.CFG").c_str(), dir.file("ZWEITER.CFG").c_str()), 0);
    EXPECT_EQ(link(dir.file("BILD.ANS").c_str(), dir.file("ZWEIT.ANS").c_str()), 0);
  }
  Fault fault = setting.fault;
  RunResult result;
  {
    FaultyEnv env(fault, nth, from_then_on);
    char previous[PATH_MAX];
    if (getcwd(previous, sizeof previous) == nullptr || chdir(dir.path().c_str()) != 0) {
      ADD_FAILURE() << "cannot enter " << dir.path();
      return result;
    }
    auto state = std::make_unique<ProgramState>();  // zeroed, as at the start of a run
    result.status = run_program(*state, env);
    if (chdir(previous) != 0) ADD_FAILURE() << "cannot go back to " << previous;
    result.calls = env.calls();
    result.injected = env.injected();
    result.console = env.console();
    result.standard_output = env.standard_output();
  }
  result.settings = dir.read("QUIMBELO.CFG");
  result.entries = dir.read("QUIMBELO.TX");
  if (dir.exists("BILD.ANS")) result.screen = dir.read("BILD.ANS");
  if (setting.path == Path::in_place) {
    result.linked_settings = dir.read("ZWEITER.CFG");
    result.linked_screen = dir.read("ZWEIT.ANS");
  }
  result.names = dir.names();
  return result;
}

std::string three_digits(int n) {
  std::string digits = std::to_string(n);
  return std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
}

class FaultInjection : public ::testing::TestWithParam<Setting> {
 protected:
  static constexpr int kNoFault = INT_MAX;

  void SetUp() override {
    reference_ = run_with(GetParam(), kNoFault, false);
    ASSERT_EQ(reference_.status, 0) << reference_.standard_output;
    ASSERT_EQ(reference_.settings, kCanonicalSettings);
    ASSERT_EQ(reference_.screen.rfind("\x1b[2J\r\n", 0), 0u);
    ASSERT_GT(reference_.calls, 0);
  }

  // The rules every run with a fault must keep.
  void check_failed_run(const RunResult& run, bool from_then_on) {
    ASSERT_FALSE(run.injected.empty());
    EXPECT_NE(run.status, 0);
    if (from_then_on) {
      // A close after a failed flush can give its own failure instead.
      EXPECT_NE(std::find(run.injected.begin(), run.injected.end(), run.status), run.injected.end())
          << "status " << run.status;
    } else {
      ASSERT_EQ(run.injected.size(), 1u);
      EXPECT_EQ(run.status, run.injected[0]);
    }
    ASSERT_EQ(run.standard_output.size(), static_cast<std::size_t>(kErrorReportLength));
    EXPECT_EQ(run.standard_output.substr(0, 26),
              "Runtime error " + three_digits(run.status) + " at 0000:");
    EXPECT_EQ(run.standard_output.substr(30), ".\r\n");

    EXPECT_EQ(run.entries, kEntries);
    bool settings_written = run.settings == kCanonicalSettings;
    EXPECT_TRUE(settings_written || run.settings == kSettings) << "settings: " << run.settings;
    // No new file of either stays behind.
    EXPECT_EQ(run.names, names_of(GetParam().path));

    // The banner follows the write-back, and the screen file the whole banner. Replaced by
    // rename, it is the previous file or the complete new one; written in place, it keeps what
    // reached it.
    EXPECT_TRUE(run.console.empty() || settings_written);
    if (run.screen != kOldScreen) {
      if (GetParam().path == Path::rename) {
        EXPECT_TRUE(run.screen == reference_.screen) << "incomplete: " << run.screen.size();
      } else {
        EXPECT_EQ(reference_.screen.compare(0, run.screen.size(), run.screen), 0)
            << "not a prefix of the complete file: " << run.screen.size() << " bytes";
      }
      EXPECT_EQ(run.console, reference_.console);
    }
    if (GetParam().path == Path::in_place) {
      EXPECT_EQ(run.linked_settings, run.settings);
      EXPECT_EQ(run.linked_screen, run.screen);
    }
  }

  // Fails call N = 1, 2, ... until a run completes without reaching N; that run must be the
  // complete one, and come right after the last call the fault can hit.
  void fail_each_call(bool from_then_on) {
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE((from_then_on ? "every call from call " : "only call ") + std::to_string(n));
      ASSERT_LE(n, reference_.calls + 1);
      RunResult run = run_with(GetParam(), n, from_then_on);
      if (run.injected.empty()) {
        EXPECT_EQ(run.status, 0) << run.standard_output;
        EXPECT_EQ(run.settings, kCanonicalSettings);
        EXPECT_EQ(run.screen, reference_.screen);
        EXPECT_EQ(run.standard_output, "");
        break;
      }
      check_failed_run(run, from_then_on);
      if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(n, reference_.calls + 1);
  }

  RunResult reference_;
};

TEST_P(FaultInjection, EachCallFailingOnce) {
  fail_each_call(false);
}

TEST_P(FaultInjection, EveryCallFailingFromTheNthOn) {
  fail_each_call(true);
}

const Fault kFaults[] = {
    {"AccessDenied", FaultKind::cannot_open, kErrorAccessDenied},
    {"PathNotFound", FaultKind::cannot_open, kErrorPathNotFound},
    {"IoError", FaultKind::io_error, kOk},
    {"ShortWrite", FaultKind::short_write, kOk},
};

std::vector<Setting> all_settings() {
  std::vector<Setting> settings;
  for (Path path : {Path::rename, Path::in_place}) {
    for (const Fault& fault : kFaults) settings.push_back(Setting{fault, path});
  }
  return settings;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultInjection, ::testing::ValuesIn(all_settings()),
                         [](const ::testing::TestParamInfo<Setting>& setting) {
                           return std::string(setting.param.fault.name) +
                                  (setting.param.path == Path::in_place ? "InPlace" : "");
                         });

}  // namespace
}  // namespace quimbelo::testing
