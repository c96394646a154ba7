// The two text records at the 255-byte limit: texts that fit go in whole, the text that meets
// the limit keeps what fits of its own bytes, a cursor and colour sequence is never cut, and the
// trailer of record 18 always stands whole.

#include "screen/text_record.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/entry_layout.h"
#include "screen/screen_bytes.h"
#include "support/text_conversions.h"

namespace quimbelo::testing {
namespace {

struct RecordCase {
  const char* name;
  std::string line;
  std::string color_code;
  int first;          // 0 for record 17 (texts 1 to 3), 3 for record 18 (texts 4 to 6)
  std::size_t whole;  // the record's bytes if nothing were dropped
  std::string record;
};

std::string line_of(const std::string& t1, const std::string& t2, const std::string& t3,
                    const std::string& t4, const std::string& t5, const std::string& t6) {
  return t1 + "$2" + t2 + "$3" + t3 + "$4" + t4 + "$5" + t5 + "$6" + t6;
}

// Texts 4 to 6 under texts 1 to 3 left empty.
std::string lower_line(const std::string& t4, const std::string& t5, const std::string& t6) {
  return line_of("", "", "", t4, t5, t6);
}

std::string upper_line(const std::string& t1, const std::string& t2, const std::string& t3) {
  return line_of(t1, t2, t3, "", "", "");
}

std::string ending_of(int first) {
  return first == 0 ? "" : trailer();
}

const std::string d79(79, 'd'), e79(79, 'e');
const std::string a190(190, 'a'), a200(200, 'a'), b10(10, 'b');
const std::string user_sgr = std::string(40, 'x') + esc("[31m") + "yy";  // 47 bytes

// Record 18 has 241 bytes for its texts, record 17 all 255. Without a colour a prefix is 12 to
// 14 bytes, with one 16 to 18.
const RecordCase kCases[] = {
    // Record 18 without a colour: 92 + 92 bytes of texts 4 and 5 leave 57 for text 6.
    {"record 18 one byte below the limit", lower_line(d79, e79, std::string(42, 'f')), "", 3, 254,
     positioned(10, "0", "", d79) + positioned(11, "0", "", e79) +
         positioned(12, "18", "", std::string(42, 'f')) + trailer()},
    {"record 18 at the limit", lower_line(d79, e79, std::string(43, 'f')), "", 3, 255,
     positioned(10, "0", "", d79) + positioned(11, "0", "", e79) +
         positioned(12, "18", "", std::string(43, 'f')) + trailer()},
    {"record 18 one byte above the limit", lower_line(d79, e79, std::string(44, 'f')), "", 3, 256,
     positioned(10, "0", "", d79) + positioned(11, "0", "", e79) +
         positioned(12, "17", "", std::string(43, 'f')) + trailer()},
    // With a colour: 96 + 96 bytes leave 49.
    {"coloured record 18 one byte below the limit", lower_line(d79, e79, std::string(30, 'f')), "1",
     3, 254,
     positioned(10, "0", "0;31", d79) + positioned(11, "0", "0;31", e79) +
         positioned(12, "24", "0;31", std::string(30, 'f')) + trailer()},
    {"coloured record 18 at the limit", lower_line(d79, e79, std::string(31, 'f')), "1", 3, 255,
     positioned(10, "0", "0;31", d79) + positioned(11, "0", "0;31", e79) +
         positioned(12, "24", "0;31", std::string(31, 'f')) + trailer()},
    {"coloured record 18 one byte above the limit", lower_line(d79, e79, std::string(32, 'f')), "1",
     3, 256,
     positioned(10, "0", "0;31", d79) + positioned(11, "0", "0;31", e79) +
         positioned(12, "23", "0;31", std::string(31, 'f')) + trailer()},
    {"coloured text 6 of 80 bytes keeps 32", lower_line(d79, e79, std::string(80, 'f')), "1", 3,
     303,
     positioned(10, "0", "0;31", d79) + positioned(11, "0", "0;31", e79) +
         positioned(12, "1", "0;31", std::string(32, 'f')) + trailer()},
    // The bytes of the entry are counted, never read: a sequence of the entry's own is cut like
    // any other text, and the trailer after it still stands whole.
    {"a sequence inside text 6 is cut as text", lower_line(d79, e79, user_sgr), "", 3, 259,
     positioned(10, "0", "", d79) + positioned(11, "0", "", e79) +
         positioned(12, "16", "", user_sgr.substr(0, 43)) + trailer()},
    // Record 17 without a colour: 212 + 23 bytes of texts 1 and 2 leave 20 for text 3.
    {"record 17 one byte below the limit", upper_line(a200, b10, std::string(6, 'c')), "", 0, 254,
     positioned(7, "1", "", a200) + positioned(8, "34", "", b10) +
         positioned(9, "36", "", std::string(6, 'c'))},
    {"record 17 at the limit", upper_line(a200, b10, std::string(7, 'c')), "", 0, 255,
     positioned(7, "1", "", a200) + positioned(8, "34", "", b10) +
         positioned(9, "36", "", std::string(7, 'c'))},
    {"record 17 one byte above the limit", upper_line(a200, b10, std::string(8, 'c')), "", 0, 256,
     positioned(7, "1", "", a200) + positioned(8, "34", "", b10) +
         positioned(9, "35", "", std::string(7, 'c'))},
    {"text 3 whose prefix just fits keeps none of its bytes",
     upper_line(a200, std::string(17, 'b'), "c"), "", 0, 256,
     positioned(7, "1", "", a200) + positioned(8, "31", "", std::string(17, 'b')) +
         positioned(9, "39", "", "")},
    {"text 3 whose prefix does not fit is left out", upper_line(a200, std::string(18, 'b'), "c"),
     "", 0, 257, positioned(7, "1", "", a200) + positioned(8, "30", "", std::string(18, 'b'))},
    {"text 2 whose prefix does not fit is left out with text 3",
     upper_line(std::string(235, 'a'), "b", "c"), "", 0, 275,
     positioned(7, "1", "", std::string(235, 'a'))},
    {"a sequence inside text 3 is cut as text", upper_line(a200, b10, "cccc" + esc("[0m")), "", 0,
     256,
     positioned(7, "1", "", a200) + positioned(8, "34", "", b10) +
         positioned(9, "35", "", "cccc" + esc("[0"))},
    // With a colour: 206 + 27 bytes leave 22.
    {"coloured record 17 one byte below the limit", upper_line(a190, b10, std::string(4, 'c')), "2",
     0, 254,
     positioned(7, "1", "0;34", a190) + positioned(8, "34", "0;34", b10) +
         positioned(9, "37", "0;34", std::string(4, 'c'))},
    {"coloured record 17 at the limit", upper_line(a190, b10, std::string(5, 'c')), "2", 0, 255,
     positioned(7, "1", "0;34", a190) + positioned(8, "34", "0;34", b10) +
         positioned(9, "37", "0;34", std::string(5, 'c'))},
    {"coloured record 17 one byte above the limit", upper_line(a190, b10, std::string(6, 'c')), "2",
     0, 256,
     positioned(7, "1", "0;34", a190) + positioned(8, "34", "0;34", b10) +
         positioned(9, "36", "0;34", std::string(5, 'c'))},
    {"coloured text 3 whose prefix does not fit is left out",
     upper_line(a190, std::string(16, 'b'), "c"), "2", 0, 257,
     positioned(7, "1", "0;34", a190) + positioned(8, "31", "0;34", std::string(16, 'b'))},
};

TEST(TextRecord, FillsUpToTheLimitWithoutCuttingAPrefix) {
  for (const RecordCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EntryLayout layout{};
    layout_entry(view_of(c.line), view_of(c.color_code), layout);
    std::string whole;
    for (int k = c.first; k < c.first + kTextsPerRecord; ++k)
      whole += text_of(layout.entry_texts[k]);
    EXPECT_EQ((whole + ending_of(c.first)).size(), c.whole) << "the case's premise";
    const std::string ending = ending_of(c.first);
    std::string record = text_of(text_record(layout, c.first, view_of(ending)));
    EXPECT_EQ(record, c.record);
    EXPECT_LE(record.size(), 255u);
  }
}

TEST(TextRecord, RecordsThatFitAreTheTextsOneAfterTheOther) {
  EntryLayout layout{};
  layout_entry("Hallo$2Welt$3heute$4immer$5morgen!$6Ende", "3", layout);
  EXPECT_EQ(text_of(text_record(layout, 0, "")), positioned(7, "37", "0;30", "Hallo") +
                                                     positioned(8, "37", "0;30", "Welt") +
                                                     positioned(9, "37", "0;30", "heute"));
  EXPECT_EQ(text_of(text_record(layout, 3, "\x1b[17;1H\x1b[0;0m\x01")),
            positioned(10, "37", "0;30", "immer") + positioned(11, "36", "0;30", "morgen!") +
                positioned(12, "37", "0;30", "Ende") + trailer());
}

}  // namespace
}  // namespace quimbelo::testing
