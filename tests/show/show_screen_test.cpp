// quimbelo-show's reads and writes, through the Env it is given: the same output however few
// bytes each fetch gives or each write takes, a failure of either as status 2 with its cause and
// nothing half written, and every file it opens closed.

#include "show/show_screen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "support/memory_env.h"

namespace quimbelo::testing {
namespace {

const std::string kScreenFile =
    "\x1b[2J\x1b[3;5H\x1b[1;37;44mHallo \x81\x94\x1b[b\x1b[0m\r\n\x1b[17;1H\x1b[0;0m\x01\r\n";

struct Shown {
  int status;
  std::string output;
  std::string error;
};

// Shows kScreenFile (or file) from standard input, or as BILD.ANS, through env.
Shown show_through(MemoryEnv& env, const char* name, ShowMode mode = ShowMode::inline_rows) {
  if (name == nullptr) env.standard_input = kScreenFile;
  if (name != nullptr && env.files.count(name) == 0) env.files[name] = kScreenFile;
  auto state = std::make_unique<ShowState>();  // zero-initialised, as the program's own
  const ShowOptions options{mode, name, nullptr, nullptr};
  int status = show_screen(*state, env, options);
  return Shown{status, env.standard_output, env.standard_error};
}

TEST(ShowScreen, FewBytesAFetchOrAWriteGiveTheSameOutput) {
  MemoryEnv whole;
  const Shown expected = show_through(whole, nullptr);
  ASSERT_EQ(expected.status, 0);
  ASSERT_NE(expected.output.find("Hallo \xC3\xBC\xC3\xB6"), std::string::npos);
  EXPECT_EQ(expected.error,
            "quimbelo-show: standard input: left out 1 escape sequence that does not paint\n");

  MemoryEnv byte_by_byte;
  byte_by_byte.fetch_limit = 1;
  byte_by_byte.take_at_most(7, 0, -1);
  const Shown slow = show_through(byte_by_byte, nullptr);
  EXPECT_EQ(slow.status, 0);
  EXPECT_EQ(slow.output, expected.output);
  EXPECT_EQ(slow.error, expected.error);
  EXPECT_EQ(byte_by_byte.count(EnvCallKind::fetch), static_cast<int>(kScreenFile.size()) + 1);
}

TEST(ShowScreen, AFileIsOpenedAsAnExistingFileAndClosed) {
  for (const std::string& content : {kScreenFile, std::string(kScreenFileMaximum + 1, 'x')}) {
    MemoryEnv env;
    env.files["BILD.ANS"] = content;
    const Shown shown = show_through(env, "BILD.ANS");
    EXPECT_EQ(shown.status, content == kScreenFile ? 0 : 2);
    ASSERT_EQ(env.count(EnvCallKind::open_existing), 1);
    EXPECT_EQ(env.calls_of(EnvCallKind::open_existing)[0].name, "BILD.ANS");
    EXPECT_EQ(env.open_files(), 0u);
    // Nothing else is asked of the system: no console, no replacement, no clock.
    EXPECT_EQ(env.count(EnvCallKind::create_replacement), 0);
    EXPECT_EQ(env.count(EnvCallKind::clear_screen), 0);
    EXPECT_EQ(env.console, "");
  }
}

TEST(ShowScreen, AFailureIsStatusTwoWithItsCauseAndNothingHalfWritten) {
  struct Case {
    const char* name;
    const char* file;
    EnvCallKind kind;
    ErrorNumber error;
    int after;
    SystemError cause;
    std::string message;
  };
  const Case cases[] = {
      {"open refused", "BILD.ANS", EnvCallKind::open_existing, kErrorAccessDenied, 0,
       SystemError{EACCES}, "quimbelo-show: BILD.ANS: Permission denied\n"},
      {"open refused without errno", "BILD.ANS", EnvCallKind::open_existing, kErrorAccessDenied, 0,
       kNoSystemError, "quimbelo-show: BILD.ANS: Permission denied\n"},
      {"missing", "FEHLT.ANS", EnvCallKind::open_existing, kErrorFileNotFound, 0, kNoSystemError,
       "quimbelo-show: FEHLT.ANS: No such file or directory\n"},
      {"second fetch", nullptr, EnvCallKind::fetch, kErrorReadFault, 1, SystemError{EIO},
       "quimbelo-show: standard input: Input/output error\n"},
      {"first write", nullptr, EnvCallKind::pass_on, kErrorDiskFull, 0, SystemError{ENOSPC},
       "quimbelo-show: standard output: No space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryEnv env;
    env.fetch_limit = 8;
    env.fail(c.kind, c.error, c.after);
    env.system_error = c.cause;
    const Shown shown = show_through(env, c.file);
    EXPECT_EQ(shown.status, 2);
    EXPECT_EQ(shown.output, "");
    EXPECT_EQ(shown.error, c.message);
    EXPECT_EQ(env.open_files(), 0u);
  }
}

}  // namespace
}  // namespace quimbelo::testing
