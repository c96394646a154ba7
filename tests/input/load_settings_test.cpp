// Reading QUIMBELO.CFG, writing it back and deriving the title and the output path, on real
// files: the values and the written bytes exactly.

#include "input/load_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/check_locations.h"
#include "input/input_fixture.h"
#include "input/random_choice.h"

namespace quimbelo::testing {
namespace {

// The five values in file order, with text as std::string so that a mismatch prints readably.
// return_marker has the width of the program's own field, so 40000 in the file is expected here as
// 40000 - 65536 = -25536.
struct Values {
  std::string title_name;
  std::string color_code;
  int16_t return_marker;
  std::string output_name;
  std::string output_dir;
};

// Adds a one-call load and exact comparisons to the fixture. Since load() replaces only the file
// and state_, whatever a test puts in env_, and the counters kept there, carry over from one load
// to the next.
class LoadSettingsTest : public InputFilesTest {
 protected:
  // One load_settings of the given file in a fresh state.
  bool load(const std::string& file) {
    dir_.write("QUIMBELO.CFG", file);
    state_ = InputState{};
    // Set after the reset, which zeroes it. It is the upper end of the draw, so a successful load
    // leaves chosen_index between 1 and 5, and 0 can only mean that nothing was drawn.
    state_.entry_count = 5;
    return load_settings_now();
  }
  Values values() const {
    const Settings& s = state_.settings;
    return Values{text_of(s.title_name), text_of(s.color_code), s.return_marker,
                  text_of(s.output_name), text_of(s.output_dir)};
  }
  // Uses EXPECT rather than ASSERT so that one run shows every differing field; the caller's
  // SCOPED_TRACE names the case.
  void expect_values(const Values& want) const {
    Values got = values();
    EXPECT_EQ(got.title_name, want.title_name);
    EXPECT_EQ(got.color_code, want.color_code);
    EXPECT_EQ(got.return_marker, want.return_marker);
    EXPECT_EQ(got.output_name, want.output_name);
    EXPECT_EQ(got.output_dir, want.output_dir);
  }
  // Nothing but the file itself is left in the directory.
  void expect_no_other_files() const {
    // Counts whatever is in the directory, subdirectories and hidden files included, so a
    // temporary file left by the write-back makes it 2. It suits only tests that put nothing but
    // QUIMBELO.CFG there.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      ++entries;
    }
    EXPECT_EQ(entries, 1);
  }
};

// One input file, the values it must give and the exact bytes it must become. The contents are
// std::string because one case holds a NUL byte, where a C string would end.
struct SettingsCase {
  const char* what;
  std::string file;
  Values values;
  // Five CR LF lines in each case, whatever the input had: missing lines come out empty and a
  // missing number as 0.
  std::string written;
};

// Must stay above the table that copies it: objects at namespace scope in one source file are
// initialised in order of definition.
const std::string k255(255, 't');

const SettingsCase kSettingsCases[] = {
    {"empty file", "", {"", "", 0, "", ""}, "\r\n\r\n0\r\n\r\n\r\n"},
    {"canonical file",
     "Anna\r\n2\r\n1\r\nBILD.ANS\r\nC:\\ZOT\\\r\n",
     {"Anna", "2", 1, "BILD.ANS", "C:\\ZOT\\"},
     "Anna\r\n2\r\n1\r\nBILD.ANS\r\nC:\\ZOT\\\r\n"},
    {"two lines only", "Anna\r\n2\r\n", {"Anna", "2", 0, "", ""}, "Anna\r\n2\r\n0\r\n\r\n\r\n"},
    {"two lines, the last without line end",
     "Anna\r\n2",
     {"Anna", "2", 0, "", ""},
     "Anna\r\n2\r\n0\r\n\r\n\r\n"},
    {"sixth and later lines dropped",
     "Anna\r\n2\r\n1\r\nB.ANS\r\nD\\\r\nsechs\r\nsieben\r\n",
     {"Anna", "2", 1, "B.ANS", "D\\"},
     "Anna\r\n2\r\n1\r\nB.ANS\r\nD\\\r\n"},
    {"plus sign and leading zero",
     "A\r\nC\r\n+01\r\nN\r\nD\r\n",
     {"A", "C", 1, "N", "D"},
     "A\r\nC\r\n1\r\nN\r\nD\r\n"},
    {"blank before the number",
     "A\r\nC\r\n 1\r\nN\r\nD\r\n",
     {"A", "C", 1, "N", "D"},
     "A\r\nC\r\n1\r\nN\r\nD\r\n"},
    {"tab and leading zero",
     "A\r\nC\r\n\t01\r\nN\r\nD\r\n",
     {"A", "C", 1, "N", "D"},
     "A\r\nC\r\n1\r\nN\r\nD\r\n"},
    {"words after the number are dropped",
     "A\r\nC\r\n1 Wort und mehr\r\nN\r\nD\r\n",
     {"A", "C", 1, "N", "D"},
     "A\r\nC\r\n1\r\nN\r\nD\r\n"},
    {"65537 keeps its low 16 bits",
     "A\r\nC\r\n65537\r\nN\r\nD\r\n",
     {"A", "C", 1, "N", "D"},
     "A\r\nC\r\n1\r\nN\r\nD\r\n"},
    {"40000 wraps to a negative value",
     "A\r\nC\r\n40000\r\nN\r\nD\r\n",
     {"A", "C", -25536, "N", "D"},
     "A\r\nC\r\n-25536\r\nN\r\nD\r\n"},
    {"negative number",
     "A\r\nC\r\n-7\r\nN\r\nD\r\n",
     {"A", "C", -7, "N", "D"},
     "A\r\nC\r\n-7\r\nN\r\nD\r\n"},
    {"hexadecimal number",
     "A\r\nC\r\n$10\r\nN\r\nD\r\n",
     {"A", "C", 16, "N", "D"},
     "A\r\nC\r\n16\r\nN\r\nD\r\n"},
    {"blank third line takes the number from line 4",
     "A\r\nC\r\n\r\n1 Rest\r\nNAME\r\nDIR\r\n",
     {"A", "C", 1, "NAME", "DIR"},
     "A\r\nC\r\n1\r\nNAME\r\nDIR\r\n"},
    {"line of blanks takes the number from line 4, no line 6",
     "A\r\nC\r\n   \r\n2\r\nNAME\r\n",
     {"A", "C", 2, "NAME", ""},
     "A\r\nC\r\n2\r\nNAME\r\n\r\n"},
    {"file ending after the color",
     "A\r\nC\r\n\r\n\r\n",
     {"A", "C", 0, "", ""},
     "A\r\nC\r\n0\r\n\r\n\r\n"},
    {"long lines keep 255 bytes",
     std::string(300, 't') + "\r\n" + std::string(256, 'c') + "\r\n1\r\n" + std::string(400, 'n') +
         "\r\n" + std::string(255, 'd') + "\r\n",
     {k255, std::string(255, 'c'), 1, std::string(255, 'n'), std::string(255, 'd')},
     k255 + "\r\n" + std::string(255, 'c') + "\r\n1\r\n" + std::string(255, 'n') + "\r\n" +
         std::string(255, 'd') + "\r\n"},
    {"Ctrl-Z inside the color ends the data",
     "Anna\r\n2\x1a"
     "3\r\n1\r\nN\r\nD\r\n",
     {"Anna", "2", 0, "", ""},
     "Anna\r\n2\r\n0\r\n\r\n\r\n"},
    {"Ctrl-Z right after the number",
     "A\r\nC\r\n7\x1a"
     "9\r\nN\r\n",
     {"A", "C", 7, "", ""},
     "A\r\nC\r\n7\r\n\r\n\r\n"},
    {"Ctrl-Z first",
     "\x1a"
     "Anna\r\n",
     {"", "", 0, "", ""},
     "\r\n\r\n0\r\n\r\n\r\n"},
    {"LF line ends are written back as CR LF",
     "Anna\n2\n1\nBILD.ANS\nC:\\ZOT\\\n",
     {"Anna", "2", 1, "BILD.ANS", "C:\\ZOT\\"},
     "Anna\r\n2\r\n1\r\nBILD.ANS\r\nC:\\ZOT\\\r\n"},
    {"LF line ends, the last line without one",
     "Anna\n2\n+01 Rest\nBILD.ANS\nout/",
     {"Anna", "2", 1, "BILD.ANS", "out/"},
     "Anna\r\n2\r\n1\r\nBILD.ANS\r\nout/\r\n"},
    {"LF line ends, later CR LF",
     "Anna\n2\r\n1\r\nN\r\nD\r\n",
     {"Anna", "2", 1, "N", "D"},
     "Anna\r\n2\r\n1\r\nN\r\nD\r\n"},
    {"LF line ends, an empty third line takes the number from line 4",
     "A\nC\n\n7\nN\n",
     {"A", "C", 7, "N", ""},
     "A\r\nC\r\n7\r\nN\r\n\r\n"},
    {"LF line ends, long lines keep 255 bytes",
     std::string(300, 't') + "\n2\n1\nN\nD\n",
     {k255, "2", 1, "N", "D"},
     k255 + "\r\n2\r\n1\r\nN\r\nD\r\n"},
    {"LF line ends, a CR alone ends a line too",
     "Anna\n2\r1\rN\nD\n",
     {"Anna", "2", 1, "N", "D"},
     "Anna\r\n2\r\n1\r\nN\r\nD\r\n"},
    {"CR LF line ends, a later LF alone is text",
     "Anna\r\nx\ny\r\n1\r\nN\r\nD\r\n",
     {"Anna", "x\ny", 1, "N", "D"},
     "Anna\r\nx\ny\r\n1\r\nN\r\nD\r\n"},
    {"CR alone ends the lines",
     "A\rC\r1\rN\rD\r",
     {"A", "C", 1, "N", "D"},
     "A\r\nC\r\n1\r\nN\r\nD\r\n"},
    {"bytes above 0x7F and NUL are kept",
     std::string("M\x94ller\r\n\0x\r\n1\r\nN\r\nD\r\n", 21),
     {"M\x94ller", std::string("\0x", 2), 1, "N", "D"},
     std::string("M\x94ller\r\n\0x\r\n1\r\nN\r\nD\r\n", 21)},
};

// Loads each case twice, the second time from its own output, so the written form has to be a
// fixed point: "+01" becomes "1", and "1" stays "1".
TEST_F(LoadSettingsTest, ReadsAndWritesBackByteForByte) {
  for (const SettingsCase& c : kSettingsCases) {
    SCOPED_TRACE(c.what);
    // ASSERT ends the whole test at the first failed load, as the checks below would only compare
    // a half-filled state.
    ASSERT_TRUE(load(c.file)) << number_of(state_.stop.error);
    expect_values(c.values);
    EXPECT_EQ(dir_.read("QUIMBELO.CFG"), c.written);
    expect_no_other_files();
    // The written form reads back to the same values and is written again unchanged.
    ASSERT_TRUE(load(c.written)) << number_of(state_.stop.error);
    expect_values(c.values);
    EXPECT_EQ(dir_.read("QUIMBELO.CFG"), c.written);
  }
}

// Covers text that is no number, a number with letters or a fraction attached, and one too large.
// 99999999999 is refused because it does not fit 32 bits, whereas 65537 in the table above is
// accepted and cut to 16 bits.
TEST_F(LoadSettingsTest, InvalidNumberStopsBeforeAnythingIsWritten) {
  const char* const files[] = {
      "A\r\nC\r\nja\r\nN\r\nD\r\n",
      "A\r\nC\r\n12abc\r\nN\r\nD\r\n",
      "A\r\nC\r\n1.5\r\nN\r\nD\r\n",
      "A\r\nC\r\n99999999999\r\nN\r\nD\r\n",
      // A blank third line makes the file name on line 4 the number.
      "A\r\nC\r\n\r\nBILD.ANS\r\nD\r\n",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    EXPECT_FALSE(load(file));
    EXPECT_EQ(state_.stop.error, kErrorInvalidNumber);
    EXPECT_EQ(state_.stop.location, kCheckSettingsReadReturnMarker);
    // The comparison is with the input itself, so even a partial or normalised write-back would
    // show.
    EXPECT_EQ(dir_.read("QUIMBELO.CFG"), file);
    EXPECT_EQ(state_.chosen_index, 0);  // no entry drawn
    // load() cleared the state, so a length of 0 shows that the path was not derived, although
    // four of the files do have a name line after the bad number.
    EXPECT_EQ(state_.settings.output_path.length, 0);
    expect_no_other_files();
  }
}

// Calls load_settings_now() directly because load() would create the file first.
TEST_F(LoadSettingsTest, MissingFileStopsAtTheOpen) {
  state_.entry_count = 5;
  EXPECT_FALSE(load_settings_now());
  EXPECT_EQ(state_.stop.error, kErrorFileNotFound);
  EXPECT_EQ(state_.stop.location, kCheckSettingsOpen);
  EXPECT_EQ(state_.chosen_index, 0);
  // The failed open must not leave a new, empty settings file behind.
  EXPECT_FALSE(dir_.exists("QUIMBELO.CFG"));
}

TEST_F(LoadSettingsTest, EntryIsDrawnBetweenTheSecondAndThirdLine) {
  // Lines 1 and 2 take 510 bytes with their line ends, so three 128-byte blocks have gone to
  // the file when the clock is read; drawing before line 2 would find two, after line 3 four.
  const std::string file = std::string(255, 't') + "\r\n" + std::string(251, 'c') + "\r\n1\r\n";
  env_.time = TimeOfDay{7, 8, 9, 10};
  ASSERT_TRUE(load(file));
  // ControlledEnv overwrites its byte count at each clock reading, so the count checked next means
  // something only if there was exactly one.
  EXPECT_EQ(env_.time_reads, 1);
  EXPECT_EQ(env_.bytes_passed_on_at_time_read, 384u);
  // Repeats the draw from the same time with the count of 5 that load() sets, so a change there
  // has to be made here too.
  EXPECT_EQ(state_.chosen_index, draw_index(first_random_value(seed_from_time(env_.time)), 5));
}

// Does without load(), since the mode has to be set between writing the file and loading it. The
// "+1" makes the written form differ from the input, so the file's content really has to change.
TEST_F(LoadSettingsTest, WriteBackKeepsTheModeOfTheFile) {
  dir_.write("QUIMBELO.CFG", "A\r\nC\r\n+1\r\n");
  ASSERT_EQ(chmod("QUIMBELO.CFG", 0604), 0);
  state_.entry_count = 1;
  ASSERT_TRUE(load_settings_now());
  struct stat status;
  ASSERT_EQ(stat("QUIMBELO.CFG", &status), 0);
  // The mask drops the file type bits that st_mode also holds and keeps the permission, set-ID and
  // sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0604u);
  EXPECT_EQ(dir_.read("QUIMBELO.CFG"), "A\r\nC\r\n1\r\n\r\n\r\n");
}

// The environment is the complete list of variables for the case, as "NAME=value" strings; the
// other two inputs go into the settings file.
struct DerivedCase {
  const char* what;
  std::vector<std::string> environment;
  std::string output_dir;
  std::string output_name;
  std::string output_path;
};

const std::string k250(250, 'r');

// The path is RA, directory and name joined as they stand, then cut at 255 bytes. In the last case
// RA takes 250, leaving room for "01234" of the directory and nothing of the name.
const DerivedCase kDerivedCases[] = {
    {"RA unset", {"HOME=/h"}, "OUT\\", "B.ANS", "OUT\\B.ANS"},
    {"RA empty", {"RA="}, "OUT\\", "B.ANS", "OUT\\B.ANS"},
    {"lower-case ra does not count", {"ra=C:\\"}, "OUT\\", "B.ANS", "OUT\\B.ANS"},
    {"a longer name does not count", {"RAX=C:\\", "RA_DIR=D:\\"}, "OUT\\", "B.ANS", "OUT\\B.ANS"},
    {"RA set", {"RAX=x", "RA=C:\\ZOT\\"}, "OUT\\", "B.ANS", "C:\\ZOT\\OUT\\B.ANS"},
    {"no separator is added", {"RA=ra"}, "dir", "name", "radirname"},
    {"everything empty", {}, "", "", ""},
    {"name alone", {}, "", "B.ANS", "B.ANS"},
    {"255 bytes at most", {"RA=" + k250}, "0123456789", "B.ANS", k250 + "01234"},
};

TEST_F(LoadSettingsTest, OutputPathJoinsRaDirectoryAndName) {
  for (const DerivedCase& c : kDerivedCases) {
    SCOPED_TRACE(c.what);
    // Replaces the whole list, because load() leaves env_ alone and an RA from an earlier case
    // would otherwise still apply.
    env_.variables = c.environment;
    ASSERT_TRUE(load("T\r\n1\r\n0\r\n" + c.output_name + "\r\n" + c.output_dir + "\r\n"));
    EXPECT_EQ(text_of(state_.settings.output_path), c.output_path);
    // The file keeps the values, not the derived path.
    EXPECT_EQ(dir_.read("QUIMBELO.CFG"),
              "T\r\n1\r\n0\r\n" + c.output_name + "\r\n" + c.output_dir + "\r\n");
  }
}

TEST_F(LoadSettingsTest, TitleFramesTheNameUpTo255Bytes) {
  const std::string prefix = "Dein pers\x94nliches ";
  // Guards the length that the table below is worked out from; a hex escape that took in a
  // following letter would change it.
  ASSERT_EQ(prefix.size(), 18u);
  struct Case {
    std::size_t name_length;
    std::string suffix;
  };
  // The full suffix has 10 bytes, so 18 + 227 + 10 = 255 is the longest name that keeps all of it.
  // With 230 there is room for 7 bytes, with 236 for one, and from 237 on for none.
  const Case cases[] = {
      {0, "-Quimbelo:"}, {4, "-Quimbelo:"}, {227, "-Quimbelo:"}, {230, "-Quimbe"},
      {236, "-"},        {237, ""},         {255, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name_length);
    const std::string name(c.name_length, 'n');
    ASSERT_TRUE(load(name + "\r\n1\r\n0\r\n"));
    std::string title = text_of(state_.settings.title);
    // The cut comes before the suffix is added because c.suffix is already shortened. For a name
    // of 255, prefix and name make 273 bytes, and the last 18 of the name are lost.
    EXPECT_EQ(title, (prefix + name).substr(0, 255) + c.suffix);
    EXPECT_LE(title.size(), 255u);
  }
}

}  // namespace
}  // namespace quimbelo::testing
