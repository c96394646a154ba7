// Eight copies of the program run over and over in one directory, as eight jobs started at
// once would, while this test reads what they write, as a display program and a person
// editing the settings would: every run ends with status 0, the settings never lose or change
// a value, a screen file is always one complete file of one run, and nothing is left beside
// them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

constexpr int kCopies = 8;
// Long enough for hundreds of runs to meet each other.
constexpr auto kDuration = std::chrono::seconds(2);

const std::string kSettings = "Anna\r\n2\r\n1\r\nBILD.ANS\r\n\r\n";
// A sixth line, as an edit by hand might add: the next write-back drops it again, and it
// leaves the five values as they are.
const std::string kSixthLine = "alt\r\n";
// Entries of one length, so a screen file mixed from two runs has the right size.
const std::array<std::string, 4> kEntries = {
    "Erster Text$2eins$3zwei$4drei$5vier$6fuenf", "Zweite Text$2eins$3zwei$4drei$5vier$6fuenf",
    "Dritte Text$2eins$3zwei$4drei$5vier$6fuenf", "Vierte Text$2eins$3zwei$4drei$5vier$6fuenf"};

enum class Settings { renamed, in_place };

struct Crowd {
  const char* name;
  Settings settings;  // in place: the settings have a second hard link
  bool one_ra_each;   // each copy writes its own screen file, else all write one
};

void PrintTo(const Crowd& crowd, std::ostream* out) {
  *out << crowd.name;
}

// The whole file, or nothing when there is none.
std::optional<std::string> read_if_there(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

// The five values as the program reads them, followed by nothing but dropped sixth lines. A
// file rewritten in place is cut to length while the reader may be reading it: the kernel can
// then hand the reader the cut bytes as zeros, up to the length it saw before the cut. The
// program never reads past the fifth line, so such zeros after it change no value.
bool settings_keep_their_values(const std::string& bytes, Settings settings) {
  if (!bytes.starts_with(kSettings)) return false;
  std::size_t end = bytes.size();
  if (settings == Settings::in_place) {
    while (end > kSettings.size() && bytes[end - 1] == '\0') --end;
  }
  for (std::size_t at = kSettings.size(); at < end; at += kSixthLine.size()) {
    if (end - at < kSixthLine.size() || bytes.compare(at, kSixthLine.size(), kSixthLine) != 0) {
      return false;
    }
  }
  return true;
}

std::string list_of_all_entries() {
  std::string list;
  for (const std::string& entry : kEntries) list += entry + "\r\n";
  return list;
}

// The complete screen file of each entry.
std::set<std::string> complete_screen_files() {
  std::set<std::string> files;
  for (const std::string& entry : kEntries) {
    TempDir dir;
    dir.write("QUIMBELO.CFG", kSettings);
    dir.write("QUIMBELO.TX", entry + "\r\n");
    EXPECT_EQ(run_program_in(dir.path()).exit_status, 0);
    files.insert(dir.read("BILD.ANS"));
  }
  return files;
}

class ConcurrentRuns : public ::testing::TestWithParam<Crowd> {
 protected:
  std::string screen_path(int copy) const {
    return GetParam().one_ra_each ? dir_.file("kopie" + std::to_string(copy) + "/BILD.ANS")
                                  : dir_.file("BILD.ANS");
  }

  RunOptions start_options(int copy) const {
    RunOptions options;
    if (GetParam().one_ra_each) options.environment = {"RA=kopie" + std::to_string(copy) + "/"};
    return options;
  }
  std::unique_ptr<BackgroundRun> start(int copy) const {
    return std::make_unique<BackgroundRun>(dir_.path(), start_options(copy));
  }

  // What a reader sees at this moment: empty when all is well.
  std::string look(const std::set<std::string>& screens) const {
    std::optional<std::string> settings = read_if_there(dir_.file("QUIMBELO.CFG"));
    if (!settings || !settings_keep_their_values(*settings, GetParam().settings)) {
      return "settings seen as: " + settings.value_or("(no file)");
    }
    for (int copy = 0; copy < (GetParam().one_ra_each ? kCopies : 1); ++copy) {
      std::optional<std::string> screen = read_if_there(screen_path(copy));
      if (screen && !screens.contains(*screen)) {
        return "a screen file of " + std::to_string(screen->size()) + " bytes is no complete one";
      }
    }
    return "";
  }

  // The edit by hand: a sixth line added to the settings.
  void add_sixth_line() const {
    int fd = open(dir_.file("QUIMBELO.CFG").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0) << errno;
    EXPECT_EQ(write(fd, kSixthLine.data(), kSixthLine.size()),
              static_cast<ssize_t>(kSixthLine.size()));
    close(fd);
  }

  TempDir dir_;
};

TEST_P(ConcurrentRuns, EightCopiesAtOnce) {
  const std::set<std::string> screens = complete_screen_files();
  ASSERT_EQ(screens.size(), kEntries.size());
  dir_.write("QUIMBELO.CFG", kSettings + kSixthLine);
  dir_.write("QUIMBELO.TX", list_of_all_entries());
  std::set<std::string> names = {"QUIMBELO.CFG", "QUIMBELO.TX", "BILD.ANS"};
  if (GetParam().settings == Settings::in_place) {
    ASSERT_EQ(link(dir_.file("QUIMBELO.CFG").c_str(), dir_.file("ZWEITER.CFG").c_str()), 0);
    names.insert("ZWEITER.CFG");
  }
  if (GetParam().one_ra_each) {
    names.erase("BILD.ANS");
    for (int copy = 0; copy < kCopies; ++copy) {
      std::string sub = "kopie" + std::to_string(copy);
      ASSERT_EQ(mkdir(dir_.file(sub).c_str(), 0755), 0);
      names.insert(sub);
    }
  }

  std::vector<std::unique_ptr<BackgroundRun>> running;
  for (int copy = 0; copy < kCopies; ++copy) running.push_back(start(copy));
  const auto deadline = std::chrono::steady_clock::now() + kDuration;
  auto next_edit = std::chrono::steady_clock::now();
  int runs = 0;
  int failed_runs = 0;
  long looks = 0;
  long bad_looks = 0;
  while (!running.empty()) {
    const auto now = std::chrono::steady_clock::now();
    for (int copy = 0; copy < static_cast<int>(running.size()); ++copy) {
      RunResult result;
      if (!running[copy]->try_wait(&result)) continue;
      ++runs;
      if (result.exit_status != 0 && ++failed_runs == 1) {
        ADD_FAILURE() << "a run ended with " << result.exit_status << ", signal " << result.signal
                      << ": " << result.standard_output;
      }
      if (now < deadline) {
        running[copy] = start(copy);
      } else {
        running.erase(running.begin() + copy--);
      }
    }
    std::string wrong = look(screens);
    ++looks;
    if (!wrong.empty() && ++bad_looks == 1) ADD_FAILURE() << wrong;
    if (now >= next_edit && now < deadline) {
      add_sixth_line();
      next_edit = now + std::chrono::milliseconds(20);
    }
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(failed_runs, 0) << "of " << runs << " runs";
  EXPECT_GT(runs, kCopies) << "the copies hardly ran";
  EXPECT_EQ(bad_looks, 0) << "of " << looks << " looks";
  EXPECT_GT(looks, kCopies) << "the reader hardly looked";

  // One more run drops the last sixth line; nothing else is there.
  EXPECT_EQ(run_program_in(dir_.path(), start_options(0)).exit_status, 0);
  EXPECT_EQ(dir_.read("QUIMBELO.CFG"), kSettings);
  EXPECT_EQ(dir_.names(), names);
  if (GetParam().settings == Settings::in_place) {
    struct stat one {
    }, other{};
    ASSERT_EQ(stat(dir_.file("QUIMBELO.CFG").c_str(), &one), 0);
    ASSERT_EQ(stat(dir_.file("ZWEITER.CFG").c_str(), &other), 0);
    EXPECT_EQ(one.st_ino, other.st_ino);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Crowds, ConcurrentRuns,
    ::testing::Values(Crowd{"OneScreenFileForAll", Settings::renamed, false},
                      Crowd{"OneRaEach", Settings::renamed, true},
                      Crowd{"SettingsRewrittenInPlace", Settings::in_place, false}),
    [](const ::testing::TestParamInfo<Crowd>& crowd) { return std::string(crowd.param.name); });

}  // namespace
}  // namespace quimbelo::testing
