// The whole program, started as a process in a directory of real files.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/temporary_file.h"
#include "support/expected_output.h"
#include "support/lease_hold.h"
#include "support/program_runner.h"
#include "support/run_inputs.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

constexpr unsigned kEchoFlags = ECHO | ECHOCTL;

bool has_temporary_file(const std::string& directory) {
  for (const auto& e : std::filesystem::directory_iterator(directory)) {
    if (e.path().filename().string().starts_with(kTemporaryPrefix)) return true;
  }
  return false;
}

TEST(ProgramRun, CompleteRunUnderATerminalShowsTheBannerAndExitsZero) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", "Anna\r\n2\r\n1\r\nBILD.ANS\r\n\r\n");
  dir.write("QUIMBELO.TX", "a$2b$3c$4d$5e$6f\r\n");
  TerminalRun run(dir.path());
  EXPECT_EQ(run.wait_exit(), 0);
  // The terminal's own output processing turns each LF into CR LF.
  EXPECT_NE(run.shown().find("   ZOT-Quimbelo / V. 0.9\r\r\n"), std::string::npos) << run.shown();
  EXPECT_NE(run.shown().find("   BILD.ANS\r\r\n"), std::string::npos);
  EXPECT_EQ(run.standard_output(), "");
}

TEST(ProgramRun, MissingEntryListGivesTheReportAndStatusTwo) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", "Anna\r\n");
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.standard_output, "Runtime error 002 at 0000:0201.\r\n");
  EXPECT_EQ(result.console, expected_diagnostic("QUIMBELO.TX", "No such file or directory"));
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), "Anna\r\n");
}

TEST(ProgramRun, TerminalShowsLineOneTheClearAndTheBannerAndNothingElse) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettings);
  dir.write("QUIMBELO.TX", kEntryList);
  TerminalRun run(dir.path());
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.shown(), kLine1 + kClear + kBanner + kDefaultRendition);
  EXPECT_EQ(run.standard_output(), "");
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
}

// Without a controlling terminal (cron, a service, setsid) the run has no screen: standard
// error gets nothing of the console, only the diagnostic of a failure.
TEST(ProgramRun, WithoutATerminalOnlyAFailureIsWritten) {
  struct Case {
    const char* name;
    std::string settings;
    bool entry_list;
    int status;
    std::string report;
    std::string diagnostic;
  };
  const Case cases[] = {
      {"complete run", kSettings, true, 0, "", ""},
      {"missing entry list", kSettings, false, 2, expected_report(2, 0x0201),
       expected_diagnostic("QUIMBELO.TX", "No such file or directory")},
      // Stopped after the point where a terminal shows the banner.
      {"missing screen file directory", "Anna\r\n2\r\n1\r\nBILD.ANS\r\nfehlt/\r\n", true, 3,
       expected_report(3, 0x0501),
       expected_diagnostic("fehlt/BILD.ANS", "No such file or directory")},
  };
  for (const Case& c : cases) {
    // A terminal as standard error is no screen of the run's either.
    for (bool standard_error_terminal : {false, true}) {
      SCOPED_TRACE(c.name +
                   std::string(standard_error_terminal ? ", standard error a terminal" : ""));
      TempDir dir;
      dir.write("QUIMBELO.CFG", c.settings);
      if (c.entry_list) dir.write("QUIMBELO.TX", kEntryList);
      RunOptions options;
      options.standard_error_terminal = standard_error_terminal;
      RunResult result = run_program_in(dir.path(), options);
      EXPECT_EQ(result.exit_status, c.status);
      EXPECT_EQ(result.standard_output, c.report);
      // The terminal's output processing turns the diagnostic's LF into CR LF.
      std::string diagnostic = c.diagnostic;
      if (standard_error_terminal && !diagnostic.empty())
        diagnostic.insert(diagnostic.size() - 1, "\r");
      EXPECT_EQ(result.console, diagnostic);
    }
  }
}

TEST(ProgramRun, WithoutATerminalTheBreakKeyEndsTheRunWithoutCaret) {
  if (const char* why = why_holds_cannot_be_seen()) GTEST_SKIP() << why;
  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettings);
  LeaseHold list(dir.file("QUIMBELO.TX"), kEntryList);
  if (!list.held()) GTEST_SKIP() << "no lease can be taken here";
  BackgroundRun run(dir.path());
  ASSERT_TRUE(wait_until_held_at_open(run.pid()));
  ASSERT_EQ(kill(run.pid(), SIGINT), 0);  // the break key, pending at the check of line 1
  list.release();
  RunResult result = run.wait();
  EXPECT_EQ(result.exit_status, 255);
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(result.standard_output, "");
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
  EXPECT_FALSE(dir.exists("BILD.ANS"));
}

TEST(ProgramRun, ArgumentsChangeNothing) {
  TempDir reference_dir;
  reference_dir.write("QUIMBELO.CFG", kSettings);
  reference_dir.write("QUIMBELO.TX", kEntryList);
  TerminalRun reference(reference_dir.path());
  ASSERT_EQ(reference.wait_exit(), 0);
  const std::vector<std::vector<std::string>> argument_lists = {
      {"-h"},
      {"--version", "--help"},
      {"--help", ""},
      {"-version"},
      {"QUIMBELO.CFG", "ANDERS.TX", "/?"},
      {""},
  };
  for (const std::vector<std::string>& arguments : argument_lists) {
    SCOPED_TRACE(arguments.front());
    TempDir dir;
    dir.write("QUIMBELO.CFG", kSettings);
    dir.write("QUIMBELO.TX", kEntryList);
    RunOptions options;
    options.arguments = arguments;
    TerminalRun run(dir.path(), options);
    EXPECT_EQ(run.wait_exit(), 0);
    EXPECT_EQ(run.shown(), reference.shown());
    EXPECT_EQ(run.standard_output(), "");
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
    EXPECT_EQ(dir.read("BILD.ANS"), reference_dir.read("BILD.ANS"));
  }
}

TEST(ProgramRun, TerminalDoesNotEchoWhileTheProgramRuns) {
  if (const char* why = why_holds_cannot_be_seen()) GTEST_SKIP() << why;
  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettings);
  LeaseHold list(dir.file("QUIMBELO.TX"), kEntryList);
  if (!list.held()) GTEST_SKIP() << "no lease can be taken here";
  TerminalRun run(dir.path());
  ASSERT_TRUE(wait_until_held_at_open(run.pid()));
  unsigned during = run.local_flags();
  EXPECT_EQ(during & kEchoFlags, 0u);
  list.release();
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.shown(), kLine1 + kClear + kBanner + kDefaultRendition);
  unsigned after = run.local_flags();
  EXPECT_EQ(after & kEchoFlags, kEchoFlags);
  // Only the echo was switched off; every other setting stayed.
  EXPECT_EQ(during, after & ~kEchoFlags);
}

// Where the run can be held, and how to get it there.
enum class Hold { counting, reading_settings, writing_back, reading_entry, writing_screen_file };

struct HoldCase {
  const char* name;
  Hold hold;
};

const HoldCase kHolds[] = {
    {"counting", Hold::counting},
    {"reading the settings", Hold::reading_settings},
    {"writing the settings back", Hold::writing_back},
    {"reading the chosen entry", Hold::reading_entry},
    {"creating the screen file", Hold::writing_screen_file},
};

// The leases that hold a run at its step (lease_hold.h).
struct Holds {
  std::unique_ptr<LeaseHold> settings;
  std::unique_ptr<LeaseHold> entries;
  std::unique_ptr<LeaseHold> screen;
};

// The input files, with the lease that holds the run at the step's open.
Holds prepare_files(const TempDir& dir, Hold hold) {
  Holds holds;
  auto held = [&](const char* name, const std::string& bytes, HeldOpens opens) {
    return std::make_unique<LeaseHold>(dir.file(name), bytes, opens);
  };
  if (hold == Hold::reading_settings || hold == Hold::reading_entry) {
    // The chosen entry's open is held by a lease on the list taken while the settings' open
    // waits, after the list was counted.
    holds.settings = held("QUIMBELO.CFG", kSettings, HeldOpens::all);
  } else if (hold == Hold::writing_back) {
    holds.settings = held("QUIMBELO.CFG", kSettings, HeldOpens::for_writing);
  } else {
    dir.write("QUIMBELO.CFG", kSettings);
  }
  if (hold == Hold::counting) {
    holds.entries = held("QUIMBELO.TX", kEntryList, HeldOpens::all);
  } else {
    dir.write("QUIMBELO.TX", kEntryList);
  }
  if (hold == Hold::writing_screen_file) {
    holds.screen = held("BILD.ANS", "altes Bild\r\n", HeldOpens::for_writing);
  }
  return holds;
}

// Takes the run started in dir as far as the step, where it waits at an open.
void hold_run(const TempDir& dir, Hold hold, Holds& holds, TerminalRun& run) {
  for (auto* lease : {&holds.settings, &holds.entries, &holds.screen}) {
    if (*lease && !(*lease)->held()) GTEST_SKIP() << "no lease can be taken here";
  }
  switch (hold) {
    case Hold::counting:
    case Hold::reading_settings:
      ASSERT_TRUE(wait_until_held_at_open(run.pid(), FifoEnd::reading));
      break;
    case Hold::writing_back:
      ASSERT_TRUE(wait_until_held_at_open(run.pid(), FifoEnd::writing));
      break;
    case Hold::reading_entry:
      ASSERT_TRUE(wait_until_held_at_open(run.pid(), FifoEnd::reading));
      holds.entries =
          std::make_unique<LeaseHold>(dir.file("QUIMBELO.TX"), kEntryList, HeldOpens::all);
      ASSERT_TRUE(holds.entries->held());
      holds.settings->release();
      // The second open comes after the banner.
      ASSERT_TRUE(run.wait_for(kBanner));
      ASSERT_TRUE(wait_until_held_at_open(run.pid(), FifoEnd::reading));
      break;
    case Hold::writing_screen_file:
      ASSERT_TRUE(run.wait_for(kBanner));
      ASSERT_TRUE(wait_until_held_at_open(run.pid(), FifoEnd::writing));
      break;
  }
}

TEST(ProgramRun, EndingSignalWhileHeldEndsAtOnceWithoutReport) {
  if (const char* why = why_holds_cannot_be_seen()) GTEST_SKIP() << why;
  for (int signal_number : {SIGTERM, SIGHUP}) {
    for (const HoldCase& c : kHolds) {
      SCOPED_TRACE(std::string(strsignal(signal_number)) + " while " + c.name);
      TempDir dir;
      Holds holds = prepare_files(dir, c.hold);
      TerminalRun run(dir.path());
      hold_run(dir, c.hold, holds, run);
      if (HasFatalFailure() || IsSkipped()) return;
      std::string shown_before = run.shown();
      ASSERT_EQ(kill(run.pid(), signal_number), 0);
      EXPECT_EQ(run.wait_exit(), 255);
      EXPECT_EQ(run.standard_output(), "");
      // Nothing more from the program; only the terminal's rendition is given back once the
      // banner has set one.
      bool banner_shown = c.hold == Hold::reading_entry || c.hold == Hold::writing_screen_file;
      EXPECT_EQ(shown_before, banner_shown ? kLine1 + kClear + kBanner : "");
      EXPECT_EQ(run.shown(), banner_shown ? shown_before + kDefaultRendition : "");
      EXPECT_EQ(run.local_flags() & kEchoFlags, kEchoFlags);
      EXPECT_FALSE(has_temporary_file(dir.path()));
      if (c.hold == Hold::counting) {
        EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettings);
      }
      if (banner_shown) {
        EXPECT_EQ(dir.read("QUIMBELO.CFG"), kSettingsWritten);
      }
      if (c.hold != Hold::writing_screen_file) {
        EXPECT_FALSE(dir.exists("BILD.ANS"));
      } else {
        EXPECT_EQ(dir.read("BILD.ANS"), "altes Bild\r\n");
      }
    }
  }
}

}  // namespace
}  // namespace quimbelo::testing
