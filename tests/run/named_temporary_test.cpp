// Where the file system makes no file without a name (O_TMPFILE refused, as some do), the new
// files get short names of their own from the start: the run still replaces both files
// whole, and a failure still leaves nothing behind.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "input/check_locations.h"
#include "screen/check_locations.h"
#include "support/expected_output.h"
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

}  // namespace
}  // namespace quimbelo::testing
