// The built program's whole job, compared byte for byte with the screen file spelled out by
// hand: where the file goes, the RETURN marker, long titles and texts, and the faults the file
// system raises while the screen file is written.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <set>
#include <string>

#include "screen/screen_bytes.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// The markers $2 to $6 cut the line into six texts, here of 5, 4, 5, 5, 7 and 4 bytes. With the
// markers that is 40 bytes, or 42 with CR LF.
const std::string kEntry = "Hallo$2Welt$3heute$4immer$5morgen!$6Ende";

// Each text is centred by starting at column 39 minus half its length, rounded down: "Hallo" has 5
// bytes, so 39 - 2 = 37, and "morgen!" has 7, so 39 - 3 = 36. The caller passes the rendition that
// belongs to the colour code in its settings, such as "0;34" for code 2, or an empty string for no
// code.
std::array<std::string, 6> regular_texts(const std::string& sgr) {
  return {positioned(7, "37", sgr, "Hallo"),    positioned(8, "37", sgr, "Welt"),
          positioned(9, "37", sgr, "heute"),    positioned(10, "37", sgr, "immer"),
          positioned(11, "36", sgr, "morgen!"), positioned(12, "37", sgr, "Ende")};
}

// A directory with the two input files; the list holds one entry, so that one is chosen.
void prepare(const TempDir& dir, const std::string& settings, const std::string& entry) {
  dir.write("QUIMBELO.CFG", settings);
  dir.write("QUIMBELO.TX", entry + "\r\n");
}

void make_directory(const std::string& path) {
  // A failed ASSERT leaves only this helper, not the test that called it, so the test then goes on
  // and fails again where it needs the directory.
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
}

TEST(ScreenFileRun, JoinsRaDirectoryAndNameWithoutSeparator) {
  TempDir dir;
  make_directory(dir.file("aus"));
  // The directory setting "us/" completes the "a" at the end of RA, so the target is "aus/" only
  // if the parts are joined with nothing between them. The number "+01" reads as 1, which both
  // switches the marker on and comes back as plain "1" in the settings file.
  prepare(dir, settings_file("Anna", "2", "+01", "BILD.ANS", "us/"), kEntry);
  RunOptions options;
  options.environment = {"RA=" + dir.file("a")};
  TerminalRun run(dir.path(), options);
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.standard_output(), "");
  EXPECT_EQ(dir.read("aus/BILD.ANS"), screen_file(title_for("Anna"), true, regular_texts("0;34")));
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), settings_file("Anna", "2", "1", "BILD.ANS", "us/"));
  // The second CR is what a terminal line that turns LF into CR LF makes of text already ending in
  // CR LF.
  EXPECT_NE(run.shown().find("   " + dir.file("aus/BILD.ANS") + "\r\r\n"), std::string::npos)
      << run.shown();
}

TEST(ScreenFileRun, ReturnMarkerOnlyWhenTheNumberIsOne) {
  struct Case {
    std::string line_3;
    std::string written_back;
    bool marker;
  };
  // 65537 is 65536 + 1, so it wraps to 1 in 16 bits: the marker appears and "1" is written back.
  // The value -1 shows that a nonzero number is not enough, and 2 that a positive one is not
  // either.
  const Case cases[] = {
      {"1", "1", true},    {"0", "0", false},    {"2", "2", false},
      {"-1", "-1", false}, {"65537", "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line 3 \"" + c.line_3 + "\"");
    // The program rewrites the settings and leaves a screen file, so each case needs its own
    // directory to keep one result from standing in for the next.
    TempDir dir;
    prepare(dir, settings_file("Bo", "4", c.line_3, "BILD.ANS", ""), kEntry);
    RunResult result = run_program_in(dir.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(dir.read("BILD.ANS"), screen_file(title_for("Bo"), c.marker, regular_texts("1;37")));
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), settings_file("Bo", "4", c.written_back, "BILD.ANS", ""));
  }
}

TEST(ScreenFileRun, FilesWithLfLineEndsReadLineByLine) {
  TempDir dir;
  make_directory(dir.file("aus"));
  // These are the same five settings that settings_file() takes as arguments, here with bare LF
  // ends, so the comparison at the end also proves that the rewrite changes the line ends to the
  // usual form.
  dir.write("QUIMBELO.CFG", "Anna\n2\n+01\nBILD.ANS\naus/\n");
  // Every entry gives the same screen; what follows the empty line is never an entry.
  dir.write("QUIMBELO.TX", kEntry + "\n" + kEntry + "\r\n" + kEntry + "\n\nkein Eintrag\n");
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, "");
  EXPECT_EQ(dir.read("aus/BILD.ANS"), screen_file(title_for("Anna"), true, regular_texts("0;34")));
  // Written back in the usual form.
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), settings_file("Anna", "2", "1", "BILD.ANS", "aus/"));
}

TEST(ScreenFileRun, AListOverSeveralBlocksGivesTheSameScreen) {
  TempDir dir;
  std::string list;
  for (int i = 0; i < 6000; ++i) list += kEntry + "\r\n";  // 252,000 bytes, all alike
  // This guards the test's own premise. 3 x 65536 is 196,608 bytes, so if kEntry were shortened
  // until a line took 32 bytes or fewer, 6000 lines would no longer pass that size and the test
  // stops here.
  ASSERT_GT(list.size(), 3u * 65536);
  dir.write("QUIMBELO.CFG", settings_file("Anna", "2", "1", "BILD.ANS", ""));
  dir.write("QUIMBELO.TX", list);
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(dir.read("BILD.ANS"), screen_file(title_for("Anna"), true, regular_texts("0;34")));
}

TEST(ScreenFileRun, LongTitleLosesItsEnd) {
  TempDir dir;
  std::string name;
  for (int i = 0; i < 240; ++i) name += static_cast<char>('a' + i % 26);
  // The empty second setting means no colour code, which is why the expected texts have an empty
  // rendition.
  prepare(dir, settings_file(name, "", "0", "BILD.ANS", ""), kEntry);
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 0);
  std::string file = dir.read("BILD.ANS");
  EXPECT_EQ(file, screen_file(title_for(name), false, regular_texts("")));
  const std::string record_15 =
      esc("[5;23H") + esc("[30;47m") + "Dein pers\x94nliches " + name.substr(0, 222) + "\r\n";
  // The 14 frame records take 1460 bytes with their line ends, so record 15, the title, starts at
  // that offset. Its 15 bytes of sequences, 18 of fixed words and 222 of the name make 255, and
  // the CR LF is not counted in that limit.
  EXPECT_EQ(file.substr(1460, record_15.size()), record_15);
}

TEST(ScreenFileRun, FullRowsTenToTwelveKeepTheWholeTrailer) {
  TempDir dir;
  const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
  // Markers that follow each other directly leave texts 1 to 3 empty. An empty text still gets its
  // position and colour, at column 39 - 0 = 39, while 64 bytes start at 39 - 32 = 7.
  prepare(dir, settings_file("Anna", "3", "0", "BILD.ANS", ""), "$2$3$4" + a + "$5" + b + "$6" + c);
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 0);
  // 3 x 81 bytes of positioned texts and the trailer's 14 would be 257: text 6 gives up two.
  const std::string record_18 = positioned(10, "7", "0;30", a) + positioned(11, "7", "0;30", b) +
                                positioned(12, "7", "0;30", c.substr(0, 62)) + trailer();
  // The hand-built record is checked first: 81 + 81 + 79 + 14 = 255. A slip in the expected text
  // then shows up here and not as a fault of the program.
  ASSERT_EQ(record_18.size(), 255u);
  EXPECT_EQ(dir.read("BILD.ANS"), screen_file_of_records(title_for("Anna"), false,
                                                         positioned(7, "39", "0;30", "") +
                                                             positioned(8, "39", "0;30", "") +
                                                             positioned(9, "39", "0;30", ""),
                                                         record_18));
}

// The texts of an entry in the regular form, each marker once and in order.
std::array<std::string, 6> regular_form(const std::string& entry) {
  std::array<std::string, 6> texts;
  std::size_t start = 0;
  for (std::size_t k = 0; k < 5; ++k) {
    std::size_t marker = entry.find("$" + std::to_string(k + 2), start);
    // An ASSERT can't be used in a function that returns a value, so the failure is recorded here
    // and the next line returns early with the remaining texts empty.
    EXPECT_NE(marker, std::string::npos) << entry;
    if (marker == std::string::npos) return texts;
    texts[k] = entry.substr(start, marker - start);
    // The marker is two bytes, a $ and one digit. In kEntry "$2" is found at offset 5, so the next
    // text starts at 7; searching from there also forces the markers to be in order.
    start = marker + 2;
  }
  texts[5] = entry.substr(start);
  return texts;
}

TEST(ScreenFileRun, EveryExampleEntryGivesItsCentredTexts) {
  const std::string list = read_file(std::string(QUIMBELO_SOURCE_DIR) + "/example/QUIMBELO.TX");
  // This array and the next are read with the same index, so a code and its rendition must stay at
  // the same position in both.
  const std::string colour_codes[] = {"", "1", "2", "3", "4"};
  const std::string sgrs[] = {"", "0;31", "0;34", "0;30", "1;37"};
  int number = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = list.find("\r\n", start);
    // Without this stop, a list lacking its empty line would give npos as the end, and the
    // arithmetic on start below would go wrong.
    ASSERT_NE(end, std::string::npos) << "the example list ends with its empty line";
    if (end == start) break;
    const std::string entry = list.substr(start, end - start);
    ++number;
    SCOPED_TRACE("entry " + std::to_string(number));
    // The count starts at 1, so entry 1 uses colour code "1" and entry 5 the empty code. Colour
    // repeats after five entries and the marker after two, so ten entries in a row cover all ten
    // combinations.
    const std::size_t colour = static_cast<std::size_t>(number % 5);
    const bool marker = number % 2 == 1;
    std::array<std::string, 6> texts = regular_form(entry);
    for (std::size_t k = 0; k < 6; ++k) {
      // The column has to be worked out before texts[k] is overwritten with the positioned form,
      // whose sequences would add to the length. Texts of up to 77 bytes pass the check below: 39
      // - 38 = 1.
      const int column = 39 - static_cast<int>(texts[k].size() / 2);
      ASSERT_GE(column, 1) << "text " << k + 1 << " is centred on the screen";
      texts[k] =
          positioned(7 + static_cast<int>(k), std::to_string(column), sgrs[colour], texts[k]);
    }
    // The expected file is built from uncut texts, so an entry whose records went over 255 bytes
    // would need a different expectation. These two checks stop the test before such a comparison.
    ASSERT_LE((texts[0] + texts[1] + texts[2]).size(), 255u) << "record 17 fits";
    ASSERT_LE((texts[3] + texts[4] + texts[5] + trailer()).size(), 255u) << "record 18 fits";

    TempDir dir;
    prepare(dir,
            settings_file("Sonntags", colour_codes[colour], marker ? "1" : "0", "BILD.ANS", ""),
            entry);
    RunResult result = run_program_in(dir.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(dir.read("BILD.ANS"), screen_file(title_for("Sonntags"), marker, texts));
    start = end + 2;
  }
  // A list that began with its empty line would leave the loop at once, and without this check the
  // test would pass with nothing compared.
  EXPECT_GT(number, 0);
}

TEST(ScreenFileRun, EmptyOutputPathWritesToStandardOutput) {
  TempDir dir;
  prepare(dir, settings_file("Anna", "1", "1", "", ""), kEntry);
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 0);
  // The comparison is exact, so a banner or path line mixed into standard output would fail it,
  // not just a missing screen.
  EXPECT_EQ(result.standard_output, screen_file(title_for("Anna"), true, regular_texts("0;31")));
  EXPECT_FALSE(dir.exists("BILD.ANS"));
}

TEST(ScreenFileRun, OnlyTheFirst79BytesOfThePathNameTheFile) {
  TempDir dir;
  // The name is 79 + 12 = 91 bytes and the directory setting is empty, so the cut falls exactly
  // after the last n.
  const std::string name = std::string(79, 'n') + "-nie-benutzt";
  prepare(dir, settings_file("Anna", "", "0", name, ""), kEntry);
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(dir.read(name.substr(0, 79)), screen_file(title_for("Anna"), false, regular_texts("")));
  EXPECT_FALSE(dir.exists(name));
}

TEST(ScreenFileRun, ExistingFileIsReplaced) {
  TempDir dir;
  // The old content is longer than the new screen of 1638 bytes, so any tail left from it would
  // show in the comparison.
  dir.write("BILD.ANS", std::string(4000, 'x'));
  prepare(dir, settings_file("Anna", "", "0", "BILD.ANS", ""), kEntry);
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(dir.read("BILD.ANS"), screen_file(title_for("Anna"), false, regular_texts("")));
}

TEST(ScreenFileRun, MissingDirectoryStopsAfterTheWriteBackAndBanner) {
  TempDir dir;
  prepare(dir, settings_file("Anna", "2", "+01", "BILD.ANS", "fehlt/"), kEntry);
  TerminalRun run(dir.path());
  EXPECT_EQ(run.wait_exit(), 3);
  EXPECT_EQ(run.standard_output(), "Runtime error 003 at 0000:0501.\r\n");
  // The number is already rewritten from "+01" to "1", although the run fails: the settings are
  // written back before the screen file is created.
  EXPECT_EQ(dir.read("QUIMBELO.CFG"), settings_file("Anna", "2", "1", "BILD.ANS", "fehlt/"));
  EXPECT_NE(run.shown().find("Erzeuge Ausgabe-Datei: "), std::string::npos) << run.shown();
  EXPECT_NE(run.shown().find("   fehlt/BILD.ANS\r\r\n"), std::string::npos) << run.shown();
  EXPECT_FALSE(dir.exists("fehlt"));
}

TEST(ScreenFileRun, FileSizeLimitLeavesThePreviousScreenFile) {
  const std::string previous = "altes Bild\r\n";
  struct Case {
    long limit;
    bool previous_file;
    const char* report;
  };
  // Blocks of 128 bytes are handed on as the buffer fills: the eighth fills up during record 11
  // (bytes 1017 to 1133 with line ends), the twelfth during record 17 (1509 to 1563), and the
  // last 102 of the 1638 bytes go at the close.
  const Case cases[] = {
      {1000, false, "Runtime error 101 at 0000:051B.\r\n"},
      {1000, true, "Runtime error 101 at 0000:051B.\r\n"},
      {1500, true, "Runtime error 101 at 0000:0521.\r\n"},
      {1637, true, "Runtime error 101 at 0000:05FF.\r\n"},
  };
  // A limit of 1000 refuses the eighth block, which would end at 1024. With 1500 the eleventh
  // still fits at 1408 and the twelfth, ending at 1536, fails. 1637 is one byte short of the whole
  // file, so only the close fails. The error number is 101 each time, and the location in the
  // report tells the three stages apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.limit << (c.previous_file ? " over a file" : ""));
    TempDir dir;
    prepare(dir, settings_file("Anna", "", "0", "BILD.ANS", ""), kEntry);
    if (c.previous_file) dir.write("BILD.ANS", previous);
    RunOptions options;
    options.file_size_limit = c.limit;
    RunResult result = run_program_in(dir.path(), options);
    EXPECT_EQ(result.exit_status, 101);
    EXPECT_EQ(result.standard_output, c.report);
    // Nothing of the new file stays: the previous one, or none, and no file beside it.
    std::set<std::string> names = {"QUIMBELO.CFG", "QUIMBELO.TX"};
    if (c.previous_file) {
      names.insert("BILD.ANS");
      EXPECT_EQ(dir.read("BILD.ANS"), previous);
    }
    EXPECT_EQ(dir.names(), names);
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), settings_file("Anna", "", "0", "BILD.ANS", ""));
  }
}

}  // namespace
}  // namespace quimbelo::testing
