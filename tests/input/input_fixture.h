#pragma once
// What the tests of the input files share: real files in a fresh current directory, reached
// through the real Linux calls, with the environment and the clock under the test's control.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "input/entry_list.h"
#include "input/load_settings.h"
#include "input/settings.h"
#include "platform/env_wrapper.h"
#include "platform/linux_env.h"
#include "support/temp_dir.h"
#include "support/text_conversions.h"
#include "text/bounded_string.h"
#include "text/check_io.h"
#include "text/text_file.h"

namespace quimbelo::testing {

// The real file calls, a chosen environment and time of day, and a count of the bytes passed
// on to files so far. The console is never started: these tests do not show anything.
class ControlledEnv final : public EnvWrapper {
 public:
  ControlledEnv() : EnvWrapper(&real_) {}

  std::vector<std::string> variables;  // "NAME=value"
  TimeOfDay time{12, 34, 56, 78};
  int time_reads = 0;
  std::size_t bytes_passed_on = 0;
  std::size_t bytes_passed_on_at_time_read = 0;

  ErrorNumber pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                      std::size_t* taken) override {
    ErrorNumber error = real_.pass_on(handle, bytes, count, taken);
    if (error == kOk) bytes_passed_on += *taken;
    return error;
  }
  void clear_screen() override {}
  bool take_break() override { return false; }
  void discard_keystrokes() override {}
  const char* const* environment() override {
    entries_.clear();
    for (const std::string& v : variables) entries_.push_back(v.c_str());
    entries_.push_back(nullptr);
    return entries_.data();
  }
  TimeOfDay time_of_day() override {
    ++time_reads;
    bytes_passed_on_at_time_read = bytes_passed_on;
    return time;
  }
  void finish() override {}

 private:
  LinuxEnv real_{};
  std::vector<const char*> entries_;
};

// What the input operations take and set, zero at the start as in a run.
struct InputState {
  TextFile work_file;
  int16_t entry_count;
  int16_t chosen_index;
  BoundedString entry_line;
  Settings settings;
  RunStop stop;
};

// A zero-initialised input state in a fresh directory that is the current one for the test.
class InputFilesTest : public ::testing::Test {
 protected:
  InputFilesTest() {
    if (getcwd(old_cwd_, sizeof old_cwd_) == nullptr) old_cwd_[0] = '\0';
    if (chdir(dir_.path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_.path();
  }
  ~InputFilesTest() override {
    if (old_cwd_[0] != '\0' && chdir(old_cwd_) != 0) ADD_FAILURE() << "cannot go back";
  }

  TempDir dir_;
  ControlledEnv env_;
  InputState state_{};

  bool count_entries_now() {
    return count_entries(state_.work_file, env_, state_.entry_count, state_.stop);
  }
  bool read_chosen_entry_now() {
    return read_chosen_entry(state_.work_file, env_, state_.chosen_index, state_.entry_line,
                             state_.stop);
  }
  bool load_settings_now() {
    return load_settings(state_.work_file, env_, state_.entry_count, state_.settings,
                         state_.chosen_index, state_.stop);
  }

 private:
  char old_cwd_[PATH_MAX];
};

}  // namespace quimbelo::testing
