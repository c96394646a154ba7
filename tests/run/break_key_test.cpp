// The break key (the terminal's interrupt character, 0x03) pressed while the program waits at
// a step or at a console write: the run goes on to its next break check, at the end of a
// console line, after 128 bytes of a longer one, or at its end, and ends there with "^C".

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "run/program_state.h"
#include "run/run_program.h"
#include "support/expected_output.h"
#include "support/lease_hold.h"
#include "support/memory_env.h"
#include "support/program_runner.h"
#include "support/run_inputs.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

TEST(BreakKey, WhileCountingShowsLineOneThenCaretAfterTheWriteBack) {
  if (const char* why = why_holds_cannot_be_seen()) GTEST_SKIP() << why;
  // A second press while the first is pending changes nothing.
  for (int presses : {1, 2}) {
    SCOPED_TRACE(presses);
    TempDir dir;
    dir.write("QUIMBELO.CFG", kSettings);
    LeaseHold list(dir.file("QUIMBELO.TX"), kEntryList);
    if (!list.held()) GTEST_SKIP() << "no lease can be taken here";
    TerminalRun run(dir.path());
    for (int i = 0; i < presses; ++i) ASSERT_TRUE(run.press_break_while_held());
    list.release();
    EXPECT_EQ(run.wait_exit(), 255);
    // Line 1 is the first break check: it stays, not cleared, with the caret behind it, and
    // the driver's own echo of the key is not there.
    EXPECT_EQ(run.shown(), kLine1 + kCaret);
    EXPECT_EQ(run.standard_output(), "");
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX"}));
    EXPECT_EQ(run.local_flags() & (ECHO | ECHOCTL), static_cast<unsigned>(ECHO | ECHOCTL));
  }
}

TEST(BreakKey, WhileReadingTheSettingsStillWritesThemBack) {
  if (const char* why = why_holds_cannot_be_seen()) GTEST_SKIP() << why;
  TempDir dir;
  LeaseHold settings(dir.file("QUIMBELO.CFG"), kSettings);
  if (!settings.held()) GTEST_SKIP() << "no lease can be taken here";
  dir.write("QUIMBELO.TX", kEntryList);
  TerminalRun run(dir.path());
  ASSERT_TRUE(wait_until_held_at_open(run.pid(), FifoEnd::reading));
  ASSERT_TRUE(run.press_break_while_held());
  settings.release();
  EXPECT_EQ(run.wait_exit(), 255);
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
  EXPECT_EQ(run.shown(), kLine1 + kCaret);
  EXPECT_EQ(run.standard_output(), "");
  EXPECT_FALSE(dir.exists("BILD.ANS"));
}

TEST(BreakKey, AfterTheBannerTheScreenFileIsCompletedBeforeTheCaret) {
  if (const char* why = why_holds_cannot_be_seen()) GTEST_SKIP() << why;
  const std::string screen_file = undisturbed_screen_file();
  struct Case {
    const char* step;
    bool entry_list_held;  // held at the second open of the list, else at the screen file
  };
  for (const Case& c :
       {Case{"reading the chosen entry", true}, Case{"creating the screen file", false}}) {
    SCOPED_TRACE(c.step);
    TempDir dir;
    std::unique_ptr<LeaseHold> settings;
    std::unique_ptr<LeaseHold> later;
    if (c.entry_list_held) {
      // The settings are held until the list, counted already, is held for its second open.
      settings = std::make_unique<LeaseHold>(dir.file("QUIMBELO.CFG"), kSettings);
      if (!settings->held()) GTEST_SKIP() << "no lease can be taken here";
    } else {
      dir.write("QUIMBELO.CFG", kSettings);
    }
    if (!c.entry_list_held) {
      dir.write("QUIMBELO.TX", kEntryList);
      later = std::make_unique<LeaseHold>(dir.file("BILD.ANS"), "altes Bild\r\n",
                                          HeldOpens::for_writing);
      if (!later->held()) GTEST_SKIP() << "no lease can be taken here";
    } else {
      dir.write("QUIMBELO.TX", kEntryList);
    }
    TerminalRun run(dir.path());
    if (c.entry_list_held) {
      ASSERT_TRUE(wait_until_held_at_open(run.pid()));
      later = std::make_unique<LeaseHold>(dir.file("QUIMBELO.TX"), kEntryList);
      ASSERT_TRUE(later->held());
      settings->release();
    }
    ASSERT_TRUE(run.wait_for(kBanner));
    ASSERT_TRUE(run.press_break_while_held());
    later->release();
    EXPECT_EQ(run.wait_exit(), 255);
    // No console line follows the banner: the close of the console at the end is the check.
    EXPECT_EQ(run.shown(), kLine1 + kClear + kBanner + kCaret + kDefaultRendition);
    EXPECT_EQ(run.standard_output(), "");
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
    EXPECT_EQ(dir.read("BILD.ANS"), screen_file);
  }
}

TEST(BreakKey, InsideALongConsoleLineEndsTheRunAfterItsFirst128Bytes) {
  // Line 5 holds the output path: three blanks and a name of 200 bytes.
  std::string name;
  for (int i = 0; i < 200; ++i) name.push_back(static_cast<char>('a' + i % 26));
  const std::string settings = "Anna\r\n2\r\n1\r\n" + name + "\r\n\r\n";
  // The console's bytes as the program passes them on: line 1 literally, LF as LF.
  const std::string undisturbed = "\x1b[0;37m\r\n" + without_terminal(banner_lines(name));
  const std::size_t line_5 = undisturbed.find("   " + name);
  ASSERT_NE(line_5, std::string::npos);
  struct Case {
    const char* name;
    std::size_t pressed_at;  // the console byte shown when the key is pressed
  };
  const Case cases[] = {
      {"at the first byte of line 5", line_5},
      {"at its 128th byte", line_5 + 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryEnv env;
    env.files["QUIMBELO.CFG"] = settings;
    env.files["QUIMBELO.TX"] = kEntryList;
    env.break_at_console_byte = c.pressed_at;
    auto state = std::make_unique<ProgramState>();  // zeroed, as at the start of a run
    EXPECT_EQ(run_program(*state, env), 255);
    EXPECT_EQ(env.console, undisturbed.substr(0, line_5 + 128) + "^C\r\n");
    EXPECT_EQ(env.standard_output, "");
    EXPECT_EQ(env.files["QUIMBELO.CFG"], settings);
    EXPECT_EQ(env.files.count(name), 0u);
  }
}

TEST(BreakKey, PendingWhenAnErrorStopBeginsDropsTheReport) {
  if (const char* why = why_holds_cannot_be_seen()) GTEST_SKIP() << why;
  struct Case {
    const char* name;
    const char* held;        // where the run is held when the key is pressed
    std::string held_bytes;  // its content
    const char* other;       // the other input file, or nullptr for none
    std::string other_bytes;
  };
  const Case cases[] = {
      // Error 106 at the third line of the settings.
      {"invalid number", "QUIMBELO.CFG", "Anna\r\n2\r\n1x\r\nBILD.ANS\r\n\r\n", "QUIMBELO.TX",
       kEntryList},
      // Error 2: the settings are missing once the list is counted.
      {"missing settings", "QUIMBELO.TX", kEntryList, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    LeaseHold held(dir.file(c.held), c.held_bytes);
    if (!held.held()) GTEST_SKIP() << "no lease can be taken here";
    if (c.other != nullptr) dir.write(c.other, c.other_bytes);
    TerminalRun run(dir.path());
    ASSERT_TRUE(run.press_break_while_held());
    held.release();
    EXPECT_EQ(run.wait_exit(), 255);
    EXPECT_EQ(run.shown(), kCaret);
    EXPECT_EQ(run.standard_output(), "");
    EXPECT_FALSE(dir.exists("BILD.ANS"));
  }
}

}  // namespace
}  // namespace quimbelo::testing
