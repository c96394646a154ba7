/*
 * Checks storing, joining, cutting out, searching and comparing counted byte strings, and writing
 * integers into them. Tables do much of the work: a row's std::string inputs become views, the
 * operation runs, and its result goes back to std::string for comparison, so a NUL counts like
 * other bytes. Positions count from 1, and 0 means not found. Many rows sit on or just past a
 * limit, above all the 255-byte maximum. A view only points at its string, which has to stay alive
 * and unmoved during the call.
 */
#include "text/bounded_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "support/text_conversions.h"

namespace quimbelo {
namespace {

using testing::text_of;
using testing::view_of;

// Distinct bytes, so a cut in the wrong place or a shifted copy shows.
std::string pattern(std::size_t n, char first = 'A') {
  std::string s;
  // The letters start over after 26, so with 'A' index 27 gives 'B'.
  for (std::size_t i = 0; i < n; ++i)
    s.push_back(static_cast<char>(first + static_cast<int>(i % 26)));
  return s;
}

// Gives back what a destination of the given maximum keeps of value: stored<2>("abc") is "ab".
template <int Maximum>
std::string stored(const std::string& value) {
  BoundedText<Maximum> dest{};
  dest.length = 7;  // a previous value must not survive
  assign_text(dest, view_of(value));
  return text_of(dest);
}

TEST(AssignText, KeepsTheLeadingBytesUpToTheMaximum) {
  struct Case {
    std::size_t value_length;
    std::size_t kept_in_2;
    std::size_t kept_in_255;
  };
  // The lengths straddle both maxima, 2 and 3 for the small one, 254 to 256 for the large one. A
  // value of 256 bytes keeps 2 and 255.
  const Case cases[] = {
      {0, 0, 0},     {1, 1, 1},     {2, 2, 2},     {3, 2, 3},
      {254, 2, 254}, {255, 2, 255}, {256, 2, 255}, {400, 2, 255},
  };
  for (const Case& c : cases) {
    std::string value = pattern(c.value_length);
    SCOPED_TRACE(c.value_length);
    EXPECT_EQ(stored<2>(value), value.substr(0, c.kept_in_2));
    EXPECT_EQ(stored<255>(value), value.substr(0, c.kept_in_255));
  }
  EXPECT_EQ(stored<1>("abc"), "a");
  EXPECT_EQ(stored<2>("abc"), "ab");
}

TEST(AssignText, EveryByteIsKeptAsItIsNulIncluded) {
  std::string all;
  // Gives 255 bytes, exactly the larger maximum: 0xFF first, then 1 to 254 in order.
  for (int b = 0; b < 255; ++b) all.push_back(static_cast<char>(b == 0 ? 0xFF : b));
  // One NUL goes inside and one at the very end, so a copy that stopped at a NUL or dropped a
  // trailing one would come out shorter.
  all[10] = '\0';
  all[254] = '\0';
  EXPECT_EQ(stored<255>(all), all);
  // The explicit length 3 is needed: built from the literal alone, the std::string would end
  // before the NUL.
  EXPECT_EQ(stored<255>(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(AssignText, AValueMayBeAPartOfItsOwnDestination) {
  BoundedString s{};
  assign_text(s, "abcdef");
  // Source and destination overlap: "cdef" moves down two places within s.bytes, so no byte may be
  // overwritten before it has been read.
  assign_text(s, TextView(s.bytes + 2, s.length - 2));
  EXPECT_EQ(text_of(s), "cdef");
  assign_text(s, copy_sub(s, 2, 2));
  EXPECT_EQ(text_of(s), "de");
}

TEST(ConcatText, JoinsThePartsAndCutsAt255) {
  struct Case {
    std::vector<std::size_t> parts;
    std::size_t result_length;
  };
  // result_length is the sum of the parts, capped at 255. With {250, 10} the second part keeps 5
  // bytes; with {255, 0, 3} the third adds nothing.
  const Case cases[] = {
      {{}, 0},
      {{0, 0}, 0},
      {{3, 4}, 7},
      {{250, 10}, 255},
      {{255, 1}, 255},
      {{254, 1}, 255},
      {{254, 2}, 255},
      {{100, 100, 100}, 255},
      {{255, 0, 3}, 255},
      {{300}, 255},
      {{0, 300, 5}, 255},
  };
  for (const Case& c : cases) {
    // Each part its own letters, so the result shows which part each byte came from.
    std::vector<std::string> parts;
    std::string joined;
    for (std::size_t i = 0; i < c.parts.size(); ++i) {
      parts.push_back(pattern(c.parts[i], static_cast<char>('a' + 3 * static_cast<int>(i))));
      joined += parts.back();
    }
    // The views are made only once parts is complete. Growing the vector can move its strings, and
    // a short string may hold its bytes inside itself, so earlier views would dangle.
    std::vector<TextView> views;
    for (const std::string& p : parts) views.push_back(view_of(p));
    BoundedString result{};
    // The number of items in a braced list is fixed when compiling, so the count picks the call.
    // The last branch passes exactly three views; a row with four parts would need a branch of its
    // own.
    switch (views.size()) {
      case 0:
        result = concat_text({});
        break;
      case 1:
        result = concat_text({views[0]});
        break;
      case 2:
        result = concat_text({views[0], views[1]});
        break;
      default:
        result = concat_text({views[0], views[1], views[2]});
        break;
    }
    SCOPED_TRACE(::testing::PrintToString(c.parts));
    EXPECT_EQ(text_of(result), joined.substr(0, c.result_length));
  }
}

TEST(ConcatText, ParticipatesInStoresLikeAnyValue) {
  // The result is cut to the destination's maximum only when stored.
  BoundedText<3> short_dest{};
  // Six bytes are joined and the first three stored.
  assign_text(short_dest, concat_text({"ab", "cd", "ef"}));
  EXPECT_EQ(text_of(short_dest), "abc");
  BoundedString s{};
  assign_text(s, "xy");
  assign_text(s, concat_text({s, "-", s}));  // its own value on both sides
  EXPECT_EQ(text_of(s), "xy-xy");
  const std::string nul(1, '\0');
  EXPECT_EQ(text_of(concat_text({"a", view_of(nul), "b"})), std::string("a\0b", 3));
}

TEST(CopySub, ClampsStartAndCount) {
  struct Case {
    std::string s;
    int16_t start;
    int16_t count;
    const char* expected;
  };
  // A start below 1 counts as 1 and does not shorten the count: -5 for 2 gives "ab". A count past
  // the end is cut, and one of zero or less gives nothing. The INT16 extremes guard the
  // arithmetic: 32767 + 32767 does not fit in 16 bits.
  const Case cases[] = {
      {"abc", 0, 2, "ab"},
      {"abc", 3, 5, "c"},
      {"abc", 4, 1, ""},
      {"abc", 2, -1, ""},
      {"abc", 1, 3, "abc"},
      {"abc", 1, 0, ""},
      {"abc", 2, 1, "b"},
      {"abc", -5, 2, "ab"},
      {"abc", INT16_MIN, INT16_MAX, "abc"},
      {"abc", INT16_MAX, 1, ""},
      {"abc", 2, INT16_MIN, ""},
      {"abc", 1, 255, "abc"},
      {"", 0, 0, ""},
      {"", 1, 1, ""},
      {"", -1, 5, ""},
      {"", INT16_MAX, INT16_MAX, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.s << " from " << c.start << " for " << c.count);
    EXPECT_EQ(text_of(copy_sub(view_of(c.s), c.start, c.count)), c.expected);
    // The view holds the same bytes, inside s.
    TextView view = view_sub(view_of(c.s), c.start, c.count);
    EXPECT_EQ(text_of(view), c.expected);
    // The bounds hold for empty results too: a start of 32767 must not give a pointer beyond the
    // end of the string.
    EXPECT_GE(view.bytes, reinterpret_cast<const uint8_t*>(c.s.data()));
    EXPECT_LE(view.bytes + view.length, reinterpret_cast<const uint8_t*>(c.s.data()) + c.s.size());
  }
}

TEST(CopySub, ReachesTheLastOfTwoHundredFiftyFiveBytes) {
  std::string s = pattern(255);
  // Only one byte is left from position 255, although 10 are asked for; position 256 is already
  // past the end.
  EXPECT_EQ(text_of(copy_sub(view_of(s), 255, 10)), s.substr(254));
  EXPECT_EQ(text_of(copy_sub(view_of(s), 256, 10)), "");
  EXPECT_EQ(text_of(copy_sub(view_of(s), 1, 255)), s);
  EXPECT_EQ(text_of(copy_sub(view_of(s), 0, 300)), s);
  EXPECT_EQ(text_of(copy_sub(view_of(s), 100, 3)), s.substr(99, 3));
}

TEST(FindSub, GivesTheLeftmostPositionOrZero) {
  struct Case {
    std::string needle;
    std::string s;
    int expected;
  };
  // An empty needle is never found, not even in an empty text. "aab" in "aaab" needs a fresh try
  // at position 2 after two bytes matched at 1. In the last row a std::string has a NUL behind its
  // bytes, so a search reading past the length would wrongly find "b\0" at 2.
  const Case cases[] = {
      {"", "abc", 0},
      {"", "", 0},
      {"a", "", 0},
      {"ab", "abcab", 1},
      {"$", "a$2b", 2},
      {"abcd", "abc", 0},
      {"abc", "abc", 1},
      {"c", "abc", 3},
      {"bc", "abc", 2},
      {"cb", "abc", 0},
      {"A", "a", 0},
      {"aab", "aaab", 2},
      {"$6", "x$2y$3$6", 7},
      {std::string("\0", 1), std::string("ab\0c", 4), 3},
      {std::string("b\0", 2), std::string("ab", 2), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "'" << c.needle << "' in '" << c.s << "'");
    EXPECT_EQ(find_sub(view_of(c.needle), view_of(c.s)), c.expected);
  }
}

TEST(FindSub, FindsANeedleThatEndsAtTheLastByteOf255) {
  std::string s(255, 'a');
  s[254] = 'b';
  // "ab" fails on its second byte at positions 1 to 253 before it matches at 254.
  EXPECT_EQ(find_sub("ab", view_of(s)), 254);
  EXPECT_EQ(find_sub("b", view_of(s)), 255);
  EXPECT_EQ(find_sub(view_of(s), view_of(s)), 1);
}

TEST(TextEquals, SameLengthAndSameBytes) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  // Length counts as well as content: an empty text differs from a single NUL, and a text differs
  // from its own prefix.
  const Case cases[] = {
      {"", "", true},
      {"a", "a", true},
      {"a", "A", false},
      {"ab", "abc", false},
      {"abc", "ab", false},
      {"", std::string("\0", 1), false},
      {std::string("a\0b", 3), std::string("a\0b", 3), true},
      {std::string("a\0b", 3), std::string("a\0c", 3), false},
      {"\xE1", "\xE1", true},
      {"\xE1", "\xE2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "'" << c.a << "' and '" << c.b << "'");
    EXPECT_EQ(text_equals(view_of(c.a), view_of(c.b)), c.equal);
    EXPECT_EQ(text_equals(view_of(c.b), view_of(c.a)), c.equal);
  }
}

// Writes value into a destination of the given maximum and returns the text kept there.
template <int Maximum>
std::string integer_text(int32_t value, int16_t width) {
  BoundedText<Maximum> dest{};
  dest.length = Maximum;  // a previous value must not survive
  integer_to_text(value, width, dest);
  return text_of(dest);
}

TEST(IntegerToText, IntoTwoBytesKeepsTheSignAndTheLeadingDigits) {
  struct Case {
    int32_t value;
    const char* expected;
  };
  // The text is cut at its end, whatever number remains: -10 gives "-1". INT32_MIN has no positive
  // counterpart in 32 bits, so its digits cannot come from a plain negation.
  const Case cases[] = {
      {39, "39"},  {5, "5"},   {0, "0"},    {-1, "-1"}, {-10, "-1"},       {-88, "-8"},
      {123, "12"}, {99, "99"}, {100, "10"}, {-9, "-9"}, {INT32_MAX, "21"}, {INT32_MIN, "-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(integer_text<2>(c.value, 0), c.expected);
  }
}

TEST(IntegerToText, WidthPadsInFrontUpToTheMaximum) {
  struct Case {
    int32_t value;
    int16_t width;
    std::string in_2;
    std::string in_255;
  };
  // Padding gives way to digits. For 5 at width 3 a maximum of 2 leaves room for one blank, giving
  // " 5" and not two blanks. Widths above 255 act like 255, so 42 gets 253 blanks; zero or
  // negative widths add none.
  const Case cases[] = {
      {5, 0, "5", "5"},
      {5, 1, "5", "5"},
      {5, 2, " 5", " 5"},
      {5, 3, " 5", "  5"},
      {-5, 3, "-5", " -5"},
      {123, 2, "12", "123"},
      {123, 5, "12", "  123"},
      {0, -1, "0", "0"},
      {-7, INT16_MIN, "-7", "-7"},
      {42, 255, "42", std::string(253, ' ') + "42"},
      {42, 256, "42", std::string(253, ' ') + "42"},
      {42, INT16_MAX, "42", std::string(253, ' ') + "42"},
      {INT32_MIN, 0, "-2", "-2147483648"},
      {INT32_MIN, 12, "-2", " -2147483648"},
      {INT32_MAX, 0, "21", "2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " width " << c.width);
    EXPECT_EQ(integer_text<2>(c.value, c.width), c.in_2);
    EXPECT_EQ(integer_text<255>(c.value, c.width), c.in_255);
  }
  // With room for one byte the sign alone remains.
  EXPECT_EQ(integer_text<1>(-5, 0), "-");
  EXPECT_EQ(integer_text<1>(7, 4), "7");
  EXPECT_EQ(integer_text<5>(INT32_MIN, 0), "-2147");
  EXPECT_EQ(integer_text<5>(-12, 4), " -12");
}

}  // namespace
}  // namespace quimbelo
