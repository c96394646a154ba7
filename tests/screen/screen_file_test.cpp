// The screen file byte for byte, written through the real file calls: the fixed frame, the
// title, the RETURN marker and the two text records at their limit of 255 bytes.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/linux_env.h"
#include "screen/screen_bytes.h"
#include "screen/write_screen_file.h"
#include "support/temp_dir.h"
#include "support/text_conversions.h"

namespace quimbelo::testing {
namespace {

// The records of a file, each without its CR LF; the file must end with one.
std::vector<std::string> records_of(const std::string& file) {
  std::vector<std::string> records;
  std::size_t start = 0;
  while (start < file.size()) {
    std::size_t end = file.find("\r\n", start);
    // The unfinished tail is dropped after the failure is recorded, so the caller's record count
    // comes out too low as well. An empty file gives no records and no failure.
    if (end == std::string::npos) {
      ADD_FAILURE() << "file does not end with CR LF";
      break;
    }
    records.push_back(file.substr(start, end - start));
    start = end + 2;
  }
  return records;
}

// The defaults describe a plain screen without colour or marker, so each test sets only the field
// it is about. The object owns the strings that write() hands on, and it must stay alive during
// that call.
struct Inputs {
  std::string title = title_for("Anna");
  std::string color_code;
  int16_t return_marker = 0;
  std::string entry_line = "Hallo$2Welt$3heute$4immer$5morgen!$6Ende";
};

class ScreenFileTest : public ::testing::Test {
 protected:
  // Runs the writer into BILD.ANS of the test's directory and gives what the file holds.
  std::string write(const Inputs& in) {
    layout_ = EntryLayout{};  // every run starts from zero values
    const ScreenContent content{view_of(in.title), in.return_marker, view_of(in.entry_line),
                                view_of(in.color_code)};
    EXPECT_TRUE(write_at(dir_.file("BILD.ANS"), content));
    EXPECT_EQ(stop_.error, kOk);
    return dir_.read("BILD.ANS");
  }

  // This is kept apart from write() so that a test can expect a failure: write() itself demands
  // success and kOk. The TextFile is new for each call, while the layout and the stop record are
  // the fixture's and can be inspected afterwards.
  bool write_at(const std::string& path, const ScreenContent& content) {
    TextFile file{};
    return write_screen_file(file, env_, view_of(path), content, layout_, stop_);
  }

  // GoogleTest builds a new fixture for each test, so no directory or stop record passes from one
  // test to another; several writes within one test do share them.
  TempDir dir_;
  LinuxEnv env_{};
  EntryLayout layout_{};
  RunStop stop_{};
};

// These are the six texts of the default entry line with no colour code, at column 39 minus half
// the length rounded down.
const std::array<std::string, 6> kRegularTexts = {
    positioned(7, "37", "", "Hallo"),    positioned(8, "37", "", "Welt"),
    positioned(9, "37", "", "heute"),    positioned(10, "37", "", "immer"),
    positioned(11, "36", "", "morgen!"), positioned(12, "37", "", "Ende"),
};

TEST(ScreenBytes, FrameRecordsHaveTheirLengths) {
  // The hand-built frame itself, before anything is compared with it.
  std::vector<std::size_t> lengths;
  std::size_t total = 0;
  for (const std::string& r : frame_records()) {
    lengths.push_back(r.size());
    total += r.size();
  }
  EXPECT_EQ(lengths, (std::vector<std::size_t>{4, 99, 104, 104, 114, 114, 114, 114, 115, 115, 115,
                                               115, 105, 100}));
  EXPECT_EQ(total, 1432u);
  // The sum leaves out line ends: 1432 + 2 x 14 = 1460. Other tests use 1460 as the offset where
  // the title record starts, so a changed frame must change them too.
  EXPECT_EQ(total + 2 * lengths.size(), 1460u);
  EXPECT_EQ(return_record().size(), 24u);
  // These 14 bytes close the last record, which leaves 255 - 14 = 241 bytes for texts 4 to 6 with
  // their sequences.
  EXPECT_EQ(trailer().size(), 14u);
}

TEST_F(ScreenFileTest, FrameIsTheSameInEveryFile) {
  Inputs in;
  std::string file = write(in);
  ASSERT_GE(file.size(), 1460u);
  std::string frame;
  for (const std::string& r : frame_records()) frame += r + "\r\n";
  EXPECT_EQ(file.substr(0, 1460), frame);
  std::vector<std::string> records = records_of(file);
  // That is 14 frame records, the title and two text records; the RETURN marker would add an
  // eighteenth.
  ASSERT_EQ(records.size(), 17u);
  // The comparison above already covers these bytes and their line ends. Going record by record
  // names the one that differs.
  for (int n = 0; n < 14; ++n) {
    EXPECT_EQ(records[static_cast<std::size_t>(n)], frame_records()[static_cast<std::size_t>(n)])
        << "record " << n + 1;
  }
}

TEST_F(ScreenFileTest, WholeFileWithoutReturnMarker) {
  Inputs in;
  EXPECT_EQ(write(in), screen_file(title_for("Anna"), false, kRegularTexts));
}

TEST_F(ScreenFileTest, ReturnMarkerOnlyForOneExactly) {
  // 257 is 256 + 1, so its low byte is 1: a comparison of that byte alone would wrongly show the
  // marker.
  for (int16_t marker : {int16_t{1}, int16_t{0}, int16_t{2}, int16_t{-1}, int16_t{257}}) {
    SCOPED_TRACE(marker);
    Inputs in;
    in.return_marker = marker;
    std::string file = write(in);
    EXPECT_EQ(file, screen_file(title_for("Anna"), marker == 1, kRegularTexts));
    EXPECT_EQ(records_of(file).size(), marker == 1 ? 18u : 17u);
  }
}

TEST_F(ScreenFileTest, TitleIsCutWithItsRecordAt255Bytes) {
  Inputs in;
  std::string name;
  for (int i = 0; i < 240; ++i) name += static_cast<char>('a' + i % 26);
  in.title = title_for(name);
  // The 18 fixed bytes before the name and its 240 would already be 258, so title_for() has made a
  // first cut at 255. The cut under test is the second, which the record's own sequences cause.
  ASSERT_EQ(in.title.size(), 255u);
  std::vector<std::string> records = records_of(write(in));
  ASSERT_EQ(records.size(), 17u);
  // 15 bytes of prefix leave room for 240 bytes of the title: 18 of its start, 222 of the name.
  EXPECT_EQ(records[14],
            esc("[5;23H") + esc("[30;47m") + "Dein pers\x94nliches " + name.substr(0, 222));
}

TEST_F(ScreenFileTest, ControlBytesInTitleAndTextsPassUnchanged) {
  Inputs in;
  // The length is given because the string holds a NUL byte, where a plain literal would end: 4
  // bytes of sequence and 3 single control bytes make 7.
  in.title = std::string("\x1b[5m\0\x01\x1a", 7);
  in.entry_line = std::string("\x1b[2J$2\x00\x0d\x0a$3\xff$4$5$6", 18);
  std::vector<std::string> records = records_of(write(in));
  // The CR LF inside text 2 shows as a record break of its own.
  ASSERT_EQ(records.size(), 18u);
  EXPECT_EQ(records[14], esc("[5;23H") + esc("[30;47m") + std::string("\x1b[5m\0\x01\x1a", 7));
  // Control bytes count like any others when a text is centred: 4 bytes start at 39 - 2 = 37, the
  // 3 bytes with NUL, CR and LF at 39 - 1 = 38, and the single 0xFF at 39.
  EXPECT_EQ(records[15] + "\r\n" + records[16],
            positioned(7, "37", "", "\x1b[2J") + positioned(8, "38", "", std::string("\0\r\n", 3)) +
                positioned(9, "39", "", "\xff"));
}

struct RecordCutCase {
  const char* name;
  std::string line;
  std::string color_code;
  // The numbering counts the RETURN record as 16. These cases leave it out, so record 17 is found
  // at index 15 and record 18 at index 16.
  std::string record_17;
  std::string record_18;
};

TEST_F(ScreenFileTest, TextRecordsKeepTheirSequencesWhole) {
  const std::string a64(64, 'a'), b64(64, 'b'), c64(64, 'c');
  // Without a colour, 67 bytes need 13 more for position and background, so three texts take 240.
  // With the trailer that is 254, one below the limit, and nothing is cut.
  const std::string a67(67, 'a'), b67(67, 'b'), c67(67, 'c');
  // The lone $ at the end is no numbered marker. Half of 254 is 127, which would put the column
  // below 1, so column 1 is expected. Two sequences of 6 bytes leave 255 - 12 = 243 bytes for the
  // q, and texts 2 and 3 are left out whole, sequences included. Row 12 is expected to hold 80 q.
  const std::string q254 = std::string(254, 'q') + "$";
  const RecordCutCase cases[] = {
      {"three coloured texts of 64 bytes keep the whole trailer",
       "$2$3$4" + a64 + "$5" + b64 + "$6" + c64, "1",
       positioned(7, "39", "0;31", "") + positioned(8, "39", "0;31", "") +
           positioned(9, "39", "0;31", ""),
       positioned(10, "7", "0;31", a64) + positioned(11, "7", "0;31", b64) +
           positioned(12, "7", "0;31", c64.substr(0, 62)) + trailer()},
      {"three plain texts of 67 bytes keep the whole trailer",
       "$2$3$4" + a67 + "$5" + b67 + "$6" + c67, "",
       positioned(7, "39", "", "") + positioned(8, "39", "", "") + positioned(9, "39", "", ""),
       positioned(10, "6", "", a67) + positioned(11, "6", "", b67) + positioned(12, "6", "", c67) +
           trailer()},
      {"a text 1 of 254 bytes fills record 17 alone", q254, "",
       esc("[7;1H") + esc("[;47m") + std::string(243, 'q'),
       positioned(10, "39", "", "") + positioned(11, "39", "", "") +
           positioned(12, "1", "", std::string(80, 'q')) + trailer()},
  };
  for (const RecordCutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs in;
    in.entry_line = c.line;
    in.color_code = c.color_code;
    std::vector<std::string> records = records_of(write(in));
    ASSERT_EQ(records.size(), 17u);
    EXPECT_EQ(records[15], c.record_17);
    EXPECT_EQ(records[16], c.record_18);
    // The limit is checked apart from the comparison, because an expected record built by hand
    // could itself be too long.
    EXPECT_LE(records[15].size(), 255u);
    EXPECT_LE(records[16].size(), 255u);
  }
}

TEST_F(ScreenFileTest, ExistingFileIsReplaced) {
  // 5000 bytes are more than the new file has, so a leftover tail would be seen.
  dir_.write("BILD.ANS", std::string(5000, 'x'));
  Inputs in;
  EXPECT_EQ(write(in), screen_file(title_for("Anna"), false, kRegularTexts));
}

TEST_F(ScreenFileTest, MissingDirectoryStopsAtTheCreate) {
  // Empty content is enough, since the run stops at the create before any record is written.
  EXPECT_FALSE(write_at(dir_.file("fehlt/BILD.ANS"), ScreenContent{}));
  EXPECT_EQ(stop_.error, kErrorPathNotFound);
  // The whole program reports this same location as 0000:0501 when the directory is missing.
  EXPECT_EQ(stop_.location, 0x0501);
  EXPECT_FALSE(dir_.exists("fehlt"));
}

}  // namespace
}  // namespace quimbelo::testing
