// Cutting an entry line into its six texts and positioning each: regular lines, lines that break
// the form, the longest texts and the colour selector.

#include "screen/entry_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "screen/screen_bytes.h"
#include "support/text_conversions.h"

namespace quimbelo::testing {
namespace {

// What one text must come out as. Columns follow 39 minus half the text's length, rounded down: 5
// bytes give 37. A result of 0 is kept as "0", while a negative one becomes "1", so 79 bytes give
// "0" and 80 bytes give "1".
struct Placed {
  std::string column;  // the column as written into the cursor position
  std::string text;    // the text as cut from the line
};

// texts[0] to texts[5] stand for texts 1 to 6, which go to screen rows 7 to 12. The tests
// therefore use 7 + k as the row and k + 1 as the text number in messages.
struct LayoutCase {
  const char* name;
  std::string line;
  std::array<Placed, 6> texts;
};

// A line of count bytes that differ from their neighbours, so a cut in the wrong place shows.
std::string pattern(int count, int first = 0) {
  // Only the letters A to Z occur, so a pattern never holds a "$" and cannot end a text by itself.
  // The letters repeat after 26 bytes, so a cut that is off by a multiple of 26 shows in the
  // length alone.
  std::string s;
  for (int i = first; i < first + count; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}

// Runs layout_entry and copies out the six finished texts, prefix included. The layout is the
// caller's, so that a test can go on to check the columns, half lengths, prefix lengths and colour
// left in it.
std::array<std::string, 6> layout_of(const std::string& line, const std::string& color_code,
                                     EntryLayout& layout) {
  layout_entry(view_of(line), view_of(color_code), layout);
  std::array<std::string, 6> texts;
  for (int k = 0; k < 6; ++k) texts[static_cast<std::size_t>(k)] = text_of(layout.entry_texts[k]);
  return texts;
}

// These two strings must stay above kCases, which is built from them: objects at namespace scope
// in one file are initialised in the order they are written.
const std::string kNoDollar = pattern(100);
const std::string kFull254 = std::string(254, 'q') + "$";

// Shared by three tests, so a new case must hold for the layout, the copied texts and the views
// alike. In "abc$2xyz" the first "$" is byte 4. Text 2 is empty because no "$" follows its marker.
// Texts 3 to 5 lack a marker, so they run from byte 2 to that "$" and give "bc". Text 6 needs no
// closing "$" and takes "bc$2xyz", whose 7 bytes give column 39 - 3 = 36. Texts 2 to 5 hold at
// most 79 bytes and come out empty beyond that; text 6 is cut at 80.
const LayoutCase kCases[] = {
    {"regular line",
     "Hallo$2Welt$3heute$4immer$5morgen!$6Ende",
     {{{"37", "Hallo"},
       {"37", "Welt"},
       {"37", "heute"},
       {"37", "immer"},
       {"36", "morgen!"},
       {"37", "Ende"}}}},
    {"empty line", "", {{{"39", ""}, {"39", ""}, {"39", ""}, {"39", ""}, {"39", ""}, {"39", ""}}}},
    {"empty texts between adjacent markers",
     "$2$3b$4$5$6",
     {{{"39", ""}, {"39", ""}, {"39", "b"}, {"39", ""}, {"39", ""}, {"39", ""}}}},
    // Every missing marker counts as position 0: its window starts at byte 2.
    {"no dollar at all",
     kNoDollar,
     {{{"39", ""},
       {"39", ""},
       {"39", ""},
       {"39", ""},
       {"39", ""},
       {"1", kNoDollar.substr(1, 80)}}}},
    {"last marker is $2",
     "abc$2xyz",
     {{{"38", "abc"}, {"39", ""}, {"38", "bc"}, {"38", "bc"}, {"38", "bc"}, {"36", "bc$2xyz"}}}},
    {"texts of 79 and 80 bytes before the next marker",
     "a$2" + std::string(79, 'b') + "$3" + std::string(80, 'c') + "$4d$5e$6f",
     {{{"39", "a"},
       {"0", std::string(79, 'b')},
       {"39", ""},
       {"39", "d"},
       {"39", "e"},
       {"39", "f"}}}},
    {"text 6 over 80 bytes keeps its dollar",
     "a$2b$3c$4d$5e$6" + std::string(40, 'x') + "$" + std::string(50, 'y'),
     {{{"39", "a"},
       {"39", "b"},
       {"39", "c"},
       {"39", "d"},
       {"39", "e"},
       {"1", std::string(40, 'x') + "$" + std::string(39, 'y')}}}},
    {"text 6 of exactly 80 bytes",
     "a$2b$3c$4d$5e$6" + pattern(80),
     {{{"39", "a"}, {"39", "b"}, {"39", "c"}, {"39", "d"}, {"39", "e"}, {"1", pattern(80)}}}},
    {"text 6 of 79 bytes",
     "$6" + pattern(79),
     {{{"39", ""}, {"39", ""}, {"39", ""}, {"39", ""}, {"39", ""}, {"0", pattern(79)}}}},
    {"repeated marker ends the text it stands in",
     "one$2two$3three$2skip$4four$5five$6six",
     {{{"38", "one"},
       {"38", "two"},
       {"37", "three"},
       {"37", "four"},
       {"37", "five"},
       {"38", "six"}}}},
    {"dollar inside text 1 to 5 ends it",
     "on$e$2t$wo$3x$4y$5z$6w",
     {{{"38", "on"}, {"39", "t"}, {"39", "x"}, {"39", "y"}, {"39", "z"}, {"39", "w"}}}},
    {"markers out of order",
     "first$4four$2two$6six$3three$5five$X",
     {{{"37", "first"},
       {"38", "two"},
       {"37", "three"},
       {"37", "four"},
       {"37", "five"},
       {"30", "six$3three$5five$X"}}}},
    {"line of 255 bytes with its only dollar at the end",
     kFull254,
     {{{"1", std::string(254, 'q')},
       {"39", ""},
       {"39", ""},
       {"39", ""},
       {"39", ""},
       {"1", std::string(80, 'q')}}}},
    {"control bytes pass unchanged",
     std::string("n\0ul$2\x1b[5m$3\r$4$5$6\x1a", 20),
     {{{"37", std::string("n\0ul", 4)},
       {"37", "\x1b[5m"},
       {"39", "\r"},
       {"39", ""},
       {"39", ""},
       {"39", "\x1a"}}}},
};

TEST(LayoutEntry, CutsAndPositionsEachText) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EntryLayout layout{};
    std::array<std::string, 6> texts = layout_of(c.line, "", layout);
    for (int k = 0; k < 6; ++k) {
      const Placed& want = c.texts[static_cast<std::size_t>(k)];
      SCOPED_TRACE("text " + std::to_string(k + 1));
      // The cut to 255 bytes matters for the line of 254 "q": its prefix of 12 bytes and the text
      // make 266.
      EXPECT_EQ(texts[static_cast<std::size_t>(k)],
                first_255(positioned(7 + k, want.column, "", want.text)));
      EXPECT_EQ(text_of(layout.column_texts[k]), want.column);
      // Half of the text as cut from the line, before the positioned text is shortened to 255
      // bytes.
      EXPECT_EQ(layout.half_lengths[k], static_cast<int16_t>(want.text.size() / 2));
      EXPECT_EQ(layout.prefix_lengths[k], positioned(7 + k, want.column, "", "").size());
    }
    EXPECT_EQ(text_of(layout.color_sgr), "");
  }
}

TEST(CutEntryLine, GivesTheTextsAsCutAndWhereItCut) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    BoundedString texts[kEntryTextCount];
    MarkerPositions found = cut_entry_line(view_of(c.line), texts);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(text_of(texts[k]), c.texts[static_cast<std::size_t>(k)].text) << "text " << k + 1;
    }
    // The positions are those that find_sub gives, and every "$" is counted.
    EXPECT_EQ(found.first_dollar, find_sub("$", view_of(c.line)));
    for (int k = 2; k <= 6; ++k) {
      const std::string marker = "$" + std::to_string(k);
      EXPECT_EQ(found.marker[k], find_sub(view_of(marker), view_of(c.line))) << marker;
    }
    EXPECT_EQ(found.dollar_count, static_cast<int>(std::count(c.line.begin(), c.line.end(), '$')));
  }
}

TEST(CutEntryTexts, GivesTheSameTextsAsViewsIntoTheLine) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TextView line = view_of(c.line);
    TextView texts[kEntryTextCount];
    cut_entry_texts(line, find_markers(line), texts);
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE("text " + std::to_string(k + 1));
      EXPECT_EQ(text_of(texts[k]), c.texts[static_cast<std::size_t>(k)].text);
      // Both bounds hold for empty texts too: an empty view must still point into the line or just
      // past its end, not to some other empty string.
      EXPECT_GE(texts[k].bytes, line.bytes);
      EXPECT_LE(texts[k].bytes + texts[k].length, line.bytes + line.length);
    }
  }
}

TEST(FindMarkers, ADollarBeforeAMarkerAndAMarkerAtTheEnd) {
  // The "$" stand at bytes 1, 2, 5, 8 and 10. "$2" occurs at 2 and again at 8, and the first one
  // counts.
  MarkerPositions found = find_markers(view_of(std::string("$$2a$6b$2$")));
  EXPECT_EQ(found.first_dollar, 1);
  EXPECT_EQ(found.marker[2], 2);
  EXPECT_EQ(found.marker[3], 0);
  EXPECT_EQ(found.marker[6], 5);
  EXPECT_EQ(found.dollar_count, 5);
  // The "$" that ends each text: the next one after the marker, after the first byte for one
  // that is missing.
  EXPECT_EQ(found.next_dollar[2], 5);
  EXPECT_EQ(found.next_dollar[3], 2);
  EXPECT_EQ(found.next_dollar[6], 8);
  // No "$" follows the marker, so there is no end to report and the result is 0.
  EXPECT_EQ(find_markers(view_of(std::string("$2a"))).next_dollar[2], 0);
  // The search for a missing marker starts after byte 1, so the "$" at byte 1 itself is not found.
  EXPECT_EQ(find_markers(view_of(std::string("$x"))).next_dollar[4], 0);
  EXPECT_EQ(find_markers(view_of(std::string("a$"))).first_dollar, 2);
  EXPECT_EQ(find_markers(view_of(std::string(""))).dollar_count, 0);
}

// What find_markers must give, worked out with std::string::find.
MarkerPositions markers_by_find(const std::string& line) {
  // Takes a start index that counts from 0 and returns a position that counts from 1, with 0 for
  // not found. A returned position passed back as the start thus resumes just after the byte it
  // names: position 2 is index 2, the third byte.
  auto position = [&](const std::string& needle, std::size_t from) {
    std::size_t p = line.find(needle, from);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
  };
  MarkerPositions found{};
  found.first_dollar = position("$", 0);
  found.dollar_count = static_cast<int>(std::count(line.begin(), line.end(), '$'));
  for (int k = 2; k <= 6; ++k) {
    found.marker[k] = position("$" + std::to_string(k), 0);
    // After the marker's own "$", or after the line's first byte when it is missing.
    found.next_dollar[k] =
        position("$", found.marker[k] > 0 ? static_cast<std::size_t>(found.marker[k]) : 1);
  }
  return found;
}

// The "$" are looked for many bytes at a time: markers and other "$" on every side of where
// one such step ends and the next begins, and in the bytes after the last whole step.
TEST(FindMarkers, EveryDollarCountsWhereverItStands) {
  // Lengths just below, at and above 16 and 32, and others that leave a remainder after whole
  // blocks of 16.
  for (std::size_t length : {15u, 16u, 17u, 31u, 32u, 33u, 47u, 50u, 250u, 255u}) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string line(length, 'x');
      line[at] = '$';
      // The digit runs through 2 to 6 as the position moves, so each marker gets its turn. The
      // writes below may overwrite it or one another, which does no harm: the expected values are
      // worked out from the finished line.
      if (at + 1 < length) line[at + 1] = static_cast<char>('2' + at % 5);
      line[(at * 7 + 3) % length] = '$';
      line[(at + 15) % length] = '$';
      // With the "$" written just before, this makes a "$6" that begins 15 bytes after at. For at
      // 0 and length 32 its "$" is at index 15 and its digit at 16, on either side of a 16-byte
      // boundary. At length 16 the index wraps round to at itself, and the condition keeps the "$"
      // there.
      if ((at + 16) % length != at) line[(at + 16) % length] = '6';
      SCOPED_TRACE(line);
      const MarkerPositions found = find_markers(view_of(line));
      // The plain search serves as the reference, so a wrong step in the block-wise search cannot
      // hide in the expected values.
      const MarkerPositions expected = markers_by_find(line);
      EXPECT_EQ(found.first_dollar, expected.first_dollar);
      EXPECT_EQ(found.dollar_count, expected.dollar_count);
      for (int k = 2; k <= 6; ++k) {
        EXPECT_EQ(found.marker[k], expected.marker[k]) << "$" << k;
        EXPECT_EQ(found.next_dollar[k], expected.next_dollar[k]) << "$" << k;
      }
    }
  }
}

TEST(LayoutEntry, LongestTextOneLosesItsEndButNeverItsPrefix) {
  struct Case {
    std::string color_code;
    std::string prefix;
  };
  const Case cases[] = {
      {"", esc("[7;1H") + esc("[;47m")},
      {"4", esc("[7;1H") + esc("[1;37;47m")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("colour code \"" + c.color_code + "\"");
    EntryLayout layout{};
    std::array<std::string, 6> texts = layout_of(kFull254, c.color_code, layout);
    // 254 / 2, although fewer than 254 bytes of the text remain in the result. The column would be
    // 39 - 127, which is negative, so it becomes 1.
    EXPECT_EQ(layout.half_lengths[0], 127);
    EXPECT_EQ(text_of(layout.column_texts[0]), "1");
    EXPECT_EQ(layout.prefix_lengths[0], c.prefix.size());
    // The 255-byte cut takes the text's last bytes: 243 of the 254 remain after 12 bytes of
    // prefix, 239 after 16.
    EXPECT_EQ(texts[0], c.prefix + std::string(255 - c.prefix.size(), 'q'));
    EXPECT_EQ(texts[0].size(), 255u);
  }
}

// An empty sgr means that the code selects no colour; the prefix then holds "[;47m" with nothing
// before the semicolon.
struct ColorCase {
  std::string color_code;
  std::string sgr;
};

TEST(LayoutEntry, ColourCodeSelectsTheSgrOfEveryText) {
  // A code must match one of the digits 1 to 4 exactly: a blank, a leading zero, a carriage return
  // or a second character makes it select nothing.
  const ColorCase cases[] = {
      {"1", "0;31"}, {"2", "0;34"}, {"3", "0;30"}, {"4", "1;37"}, {"1 ", ""},
      {" 1", ""},    {"01", ""},    {"", ""},      {"5", ""},     {"0", ""},
      {"12", ""},    {"4\r", ""},   {"1;", ""},
  };
  const std::string line = "x$2yy$3zzz$4u$5vv$6www";
  const std::array<Placed, 6> placed = {
      {{"39", "x"}, {"38", "yy"}, {"38", "zzz"}, {"39", "u"}, {"38", "vv"}, {"38", "www"}}};
  for (const ColorCase& c : cases) {
    SCOPED_TRACE("colour code \"" + c.color_code + "\"");
    EntryLayout layout{};
    std::array<std::string, 6> texts = layout_of(line, c.color_code, layout);
    EXPECT_EQ(text_of(layout.color_sgr), c.sgr);
    for (int k = 0; k < 6; ++k) {
      const Placed& p = placed[static_cast<std::size_t>(k)];
      EXPECT_EQ(texts[static_cast<std::size_t>(k)], positioned(7 + k, p.column, c.sgr, p.text))
          << "text " << k + 1;
      EXPECT_EQ(layout.prefix_lengths[k], positioned(7 + k, p.column, c.sgr, "").size())
          << "text " << k + 1;
    }
  }
}

// Whoever bounds a record by the texts alone counts on no prefix being longer, and on the
// longest being reached: short texts in rows 10 to 12, any colour code.
TEST(LayoutEntry, NoPrefixIsLongerThanTheMostAPrefixTakes) {
  int longest = 0;
  for (const char* color_code : {"", "1", "2", "3", "4", "5"}) {
    // 58 and 59 are the last lengths with a column of two digits (39 - 29 = 10). Longer texts have
    // shorter prefixes.
    for (int length : {0, 1, 2, 20, 57, 58, 59, 79}) {
      const std::string t(static_cast<std::size_t>(length), 't');
      EntryLayout layout{};
      layout_of(t + "$2" + t + "$3" + t + "$4" + t + "$5" + t + "$6" + t, color_code, layout);
      for (int k = 0; k < 6; ++k) longest = std::max<int>(longest, layout.prefix_lengths[k]);
    }
  }
  // Equality, not just an upper bound, so a constant that is too large fails as well. The longest
  // prefix has 18 bytes: 8 for a cursor position such as "[10;39H" with its escape byte and 10 for
  // a colour such as "[1;37;47m" with its own.
  EXPECT_EQ(longest, kTextPrefixMaximum);
}

TEST(LayoutEntry, ColouredTextThreeOfTenBytes) {
  EntryLayout layout{};
  std::array<std::string, 6> texts = layout_of("$2$3" + pattern(10) + "$4", "2", layout);
  // Text 3 belongs in row 9, and its column is 39 - 5 = 34. The prefix takes 7 + 10 bytes, which
  // with the text's 10 makes 27.
  EXPECT_EQ(texts[2], "\x1b[9;34H\x1b[0;34;47m" + pattern(10));
  EXPECT_EQ(texts[2].size(), 27u);
}

// Texts 1 and 6 reach lengths that the others cannot: text 1 up to 254 bytes in a line of 255,
// text 6 up to 80.
struct ColumnCase {
  int text;  // 1 or 6
  int length;
  std::string column;
};

TEST(LayoutEntry, ColumnTextsAcrossTheTextLengths) {
  // Centred on column 39 while the text starts on the screen; a longer text starts in column 1.
  std::vector<ColumnCase> cases = {
      {1, 0, "39"}, {1, 1, "39"}, {1, 2, "38"},  {1, 3, "38"},  {1, 58, "10"}, {1, 59, "10"},
      {1, 60, "9"}, {1, 61, "9"}, {1, 76, "1"},  {1, 77, "1"},  {1, 78, "0"},  {1, 79, "0"},
      {1, 80, "1"}, {1, 81, "1"}, {1, 200, "1"}, {1, 253, "1"}, {1, 254, "1"}, {6, 77, "1"},
      {6, 78, "0"}, {6, 79, "0"}, {6, 80, "1"},
  };
  // Texts whose centred column would lie at -9 to -21.
  for (int length = 96; length <= 120; ++length) cases.push_back({1, length, "1"});
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE("text " + std::to_string(c.text) + " of " + std::to_string(c.length));
    EntryLayout layout{};
    const std::string text = pattern(c.length);
    std::array<std::string, 6> texts =
        layout_of(c.text == 1 ? text + "$" : "$6" + text, "", layout);
    const std::size_t k = static_cast<std::size_t>(c.text - 1);
    EXPECT_EQ(text_of(layout.column_texts[k]), c.column);
    EXPECT_EQ(texts[k], first_255(positioned(6 + c.text, c.column, "", text)));
  }
}

}  // namespace
}  // namespace quimbelo::testing
