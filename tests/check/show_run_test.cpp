// --show N: the screen file of entry N, byte for byte the one that quimbelo writes for a list of
// that entry alone, and as glyphs for a UTF-8 terminal without --raw.

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "check/check_runs.h"

namespace quimbelo::testing {
namespace {

const std::vector<std::string> kEntries = {
    "Hallo$2Welt$3heute$4immer$5morgen!$6Ende",
    "$2$3Es gibt keine dummen Fragen,$4nur dumme Antworten.$5$6",
    "Gr\x81\xE1"
    "e$2an alle, die$3  \x1B[1;31mrot\x1B[0;34m  $4lesen$5$6",
    "a$2b$3c$4" + std::string(64, 'x') + "$5" + std::string(64, 'y') + "$6" + std::string(64, 'z'),
    std::string(250, 't') + "$2b$3",
    "ohne Marker, nur Text",
};

std::string list_of(const std::vector<std::string>& entries) {
  std::string s;
  for (const std::string& e : entries) s += e + "\r\n";
  return s;
}

// The screen file that quimbelo itself writes when entry is the only one of its list.
std::string written_by_quimbelo(const std::string& settings, const std::string& entry) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", settings);
  dir.write("QUIMBELO.TX", entry + "\r\n");
  RunResult run = run_program_in(dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.console;
  return dir.read("BILD.ANS");
}

// A screen file on a UTF-8 terminal, worked out without the program's glyph table: the C
// library's code page 437 for the bytes from 0x80 on; ESC, CR and LF stay controls; the one
// other control byte of a screen file is its last, 0x01, a smiling face.
std::string for_the_terminal(const std::string& screen_file) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out;
  for (char c : screen_file) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b == 0x01) {
      out += "\u263A";
    } else if (b < 0x80) {
      out += c;
    } else {
      char in[1] = {c};
      char utf8[8];
      char* in_p = in;
      char* out_p = utf8;
      std::size_t in_left = 1;
      std::size_t out_left = sizeof utf8;
      EXPECT_NE(iconv(cd, &in_p, &in_left, &out_p, &out_left), static_cast<std::size_t>(-1));
      out.append(utf8, sizeof utf8 - out_left);
    }
  }
  iconv_close(cd);
  return out;
}

TEST(CheckShow, RawIsTheScreenFileThatQuimbeloWrites) {
  const std::string settings[] = {kCleanSettings, "Bo\r\n1\r\n0\r\nBILD.ANS\r\n\r\n"};
  for (const std::string& s : settings) {
    TempDir dir;
    dir.write("QUIMBELO.CFG", s);
    dir.write("QUIMBELO.TX", list_of(kEntries));
    for (std::size_t n = 1; n <= kEntries.size(); ++n) {
      SCOPED_TRACE("entry " + std::to_string(n));
      RunResult shown = run_checker(dir.path(), {"--show", std::to_string(n), "--raw"});
      EXPECT_EQ(shown.exit_status, 0) << shown.console;
      EXPECT_EQ(shown.standard_output, written_by_quimbelo(s, kEntries[n - 1]));
    }
  }
}

TEST(CheckShow, WithoutRawTheBytesShowAsTheirGlyphs) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", kCleanSettings);
  dir.write("QUIMBELO.TX", list_of(kEntries));
  for (const char* n : {"1", "3"}) {
    SCOPED_TRACE(n);
    RunResult raw = run_checker(dir.path(), {"--show", n, "--raw"});
    RunResult glyphs = run_checker(dir.path(), {"--show", n});
    EXPECT_EQ(glyphs.exit_status, 0);
    EXPECT_EQ(glyphs.standard_output, for_the_terminal(raw.standard_output));
  }
}

TEST(CheckShow, AnEntryThatIsNotThereOrSettingsThatStopTheRun) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", kCleanSettings);
  dir.write("QUIMBELO.TX", list_of({kCleanEntry, kCleanEntry, "", kCleanEntry}));
  RunResult beyond = run_checker(dir.path(), {"--show", "3"});
  EXPECT_EQ(beyond.exit_status, 2);
  EXPECT_EQ(beyond.console, "quimbelo-check: --show 3: QUIMBELO.TX has 2 entries\n");
  EXPECT_EQ(beyond.standard_output, "");

  dir.write("QUIMBELO.CFG", "Anna\r\n2\r\nja\r\nBILD.ANS\r\n\r\n");
  RunResult stopped = run_checker(dir.path(), {"--show", "1"});
  EXPECT_EQ(stopped.exit_status, 1);
  EXPECT_EQ(stopped.console,
            "quimbelo-check: QUIMBELO.CFG: line 3 is not a number, so a run stops with status "
            "106 before it writes a screen file\n");
  EXPECT_EQ(stopped.standard_output, "");
}

}  // namespace
}  // namespace quimbelo::testing
