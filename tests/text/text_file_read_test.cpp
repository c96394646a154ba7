// Reading text files: what ends a line, what ends the data, the 255-byte cut, the integer
// tokens, and how often the platform is asked for bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "support/memory_env.h"
#include "support/text_conversions.h"
#include "text/statements.h"
#include "text/text_file.h"

namespace quimbelo {
namespace {

using testing::text_of;
using testing::view_of;

using testing::EnvCallKind;
using testing::MemoryEnv;

// A file and the lines it reads as.
struct LinesCase {
  std::string bytes;
  std::vector<std::string> lines;
};

class TextFileRead : public ::testing::Test {
 protected:
  void open(const std::string& bytes) {
    env_.files["IN.TXT"] = bytes;
    assign_file(file_, "IN.TXT");
    ASSERT_EQ(open_for_reading(file_, env_), kOk);
    ASSERT_EQ(file_.state, FileState::reading);
  }
  std::string line() {
    BoundedString dest{};
    EXPECT_EQ(read_line(file_, dest), kOk);
    return text_of(dest);
  }
  bool ended() {
    bool result = false;
    EXPECT_EQ(at_end(file_, &result), kOk);
    return result;
  }
  // Every line up to the end of the data.
  std::vector<std::string> lines() {
    std::vector<std::string> result;
    for (int guard = 0; guard < 1000 && !ended(); ++guard) result.push_back(line());
    return result;
  }
  int32_t integer_line(ErrorNumber expected_error = kOk) {
    int32_t value = -99;
    EXPECT_EQ(read_integer_line(file_, &value), expected_error);
    return value;
  }
  // Opens bytes with every fetch size from 1 byte to the whole file, so that a block boundary
  // falls once between any two bytes, and reads it with read_all each time.
  template <typename ReadAll>
  void at_every_block_boundary(const std::string& bytes, ReadAll read_all) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    for (std::size_t limit = 1; limit <= bytes.size() + 1; ++limit) {
      SCOPED_TRACE("blocks of " + std::to_string(limit));
      env_.fetch_limit = limit;
      open(bytes);
      read_all();
      EXPECT_EQ(close_file(file_), kOk);
    }
    env_.fetch_limit = SIZE_MAX;
  }
  void expect_lines_at_every_block_boundary(const std::vector<LinesCase>& cases) {
    for (const LinesCase& c : cases) {
      at_every_block_boundary(c.bytes, [&] { EXPECT_EQ(lines(), c.lines); });
    }
  }

  MemoryEnv env_;
  TextFile file_{};
};

using Lines = std::vector<std::string>;

TEST_F(TextFileRead, InAFileWhoseFirstLineEndIsACrOnlyCrEndsALine) {
  expect_lines_at_every_block_boundary({
      {"", {}},
      {"a\rb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb\nc\r\n", {"a", "b\nc"}},  // a later LF alone is an ordinary byte
      {"a\rb\nc\r\n", {"a", "b\nc"}},
      {"a\rx\ny\nz\n", {"a", "x\ny\nz\n"}},
      {"\r\n", {""}},
      {"\r", {""}},
      {"\r\n\n", {"", "\n"}},
      {"last", {"last"}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\r\n\nb", {"a", "\nb"}},  // only the first LF belongs to the line end
      {"a\r\n\x1A"
       "b",
       {"a"}},
      {"a\x1A\r\nb", {"a"}},
      {"\x1A", {}},
      {"\x1A\r\nb", {}},
      {"a\r\n\r\n\x1A\r\n", {"a", ""}},
      {std::string("a\0b\r\n\0", 6), {std::string("a\0b", 3), std::string("\0", 1)}},
      {"\t \x01\x7F\xFF\r\n", {"\t \x01\x7F\xFF"}},
  });
}

TEST_F(TextFileRead, InAFileWhoseFirstLineEndIsALineFeedAnLfEndsALineToo) {
  expect_lines_at_every_block_boundary({
      {"a\nb\nc", {"a", "b", "c"}},
      {"x\ny\nz\n", {"x", "y", "z"}},
      {"\n", {""}},
      {"\n\n", {"", ""}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\nb\r\nc\r\n", {"a", "b", "c"}},  // later CR LF: one line end
      {"a\n\r\n", {"a", ""}},
      {"a\nb\rc\n", {"a", "b", "c"}},  // a CR alone ends a line as well
      {"a\nb\r\r\nc", {"a", "b", "", "c"}},
      {"a\nb\n\rc", {"a", "b", "", "c"}},
      {"a\nb\r", {"a", "b"}},
      {"a\nb\x1A\nc", {"a", "b"}},
      {"a\nb\r\x1A\nc", {"a", "b"}},
      {"\x1A\n\r\n", {}},
      {std::string("\0\n\0", 3), {std::string("\0", 1), std::string("\0", 1)}},
  });
}

TEST_F(TextFileRead, ALineEndMeetsThe255ByteCutInAFileWithLineFeeds) {
  const std::string a254(254, 'a');
  const std::string a255(255, 'a');
  expect_lines_at_every_block_boundary({
      {"x\n" + a254 + "\r\nz", {"x", a254, "z"}},
      {"x\n" + a255 + "\r\nz", {"x", a255, "z"}},
      {"x\n" + a255 + "\nz", {"x", a255, "z"}},
      {"x\n" + a255 + "b\r\nz", {"x", a255, "z"}},
      {"x\n" + a255 + "\r", {"x", a255}},
      {"x\n" + a254 + "\rb\nz", {"x", a254, "b", "z"}},
      // The line end that decides comes after the cut.
      {std::string(300, 'a') + "\nb\rc", {a255, "b", "c"}},
      {std::string(300, 'a') + "\r\nb\nc", {a255, "b\nc"}},
  });
}

TEST_F(TextFileRead, ReadIntegerMeetsTheFirstLineEnd) {
  struct Case {
    std::string bytes;
    int32_t value;
    Lines rest;  // the lines after the number's line
  };
  const Case cases[] = {
      {"7\nnext\nlast", 7, {"next", "last"}},
      {"7\r\nnext\nlast", 7, {"next\nlast"}},
      {"  \n \n 7 x\r\nnext\n", 7, {"next"}},
      {"\r\n7\nnext\n", 7, {}},  // a CR came first: the rest is one line without a CR
      {"\n\r\n7\rnext\nlast", 7, {"next", "last"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    for (std::size_t limit = 1; limit <= c.bytes.size() + 1; ++limit) {
      SCOPED_TRACE(limit);
      env_.fetch_limit = limit;
      open(c.bytes);
      EXPECT_EQ(integer_line(), c.value);
      EXPECT_EQ(lines(), c.rest);
    }
  }
}

TEST_F(TextFileRead, LineEndsAndCtrlZAtTheBlockBoundary) {
  const std::string a127(127, 'a');
  const std::string a128(128, 'a');
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {a127 + "\r\nb", {a127, "b"}},  // the LF begins the second block
      {a127 + "\rb", {a127, "b"}},
      {a127 + "\r", {a127}},  // the file ends with the block
      {a127 + "\r\n", {a127}},
      {a127 + "\r\n\r\nb", {a127, "", "b"}},
      {a128 + "\r\nb", {a128, "b"}},  // the CR begins the second block
      {a128 + "\x1A"
              "b",
       {a128}},
      {a127 + "\x1A"
              "b",
       {a127}},
      {std::string(126, 'a') + "\r\n\r\nb", {std::string(126, 'a'), "", "b"}},
      {a128, {a128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    open(c.bytes);
    EXPECT_EQ(lines(), c.lines);
    EXPECT_EQ(close_file(file_), kOk);
  }
}

// Where each line stood, how long it was before the cut and what ended it, with a block
// boundary between any two bytes.
TEST_F(TextFileRead, ReadLineTellsWhereEachLineStoodAndHowItEnded) {
  struct Placed {
    int64_t start;
    int64_t length;
    LineEnd end;
    bool operator==(const Placed&) const = default;
  };
  struct Case {
    std::string bytes;
    std::vector<Placed> places;
  };
  const std::string a255(255, 'a');
  const Case cases[] = {
      {"ab\r\ncd\r\n", {{0, 2, LineEnd::cr_lf}, {4, 2, LineEnd::cr_lf}}},
      {"ab\rcd\r", {{0, 2, LineEnd::cr}, {3, 2, LineEnd::cr}}},
      {"ab\ncd\r\ne\rf",
       {{0, 2, LineEnd::lf}, {3, 2, LineEnd::cr_lf}, {7, 1, LineEnd::cr}, {9, 1, LineEnd::none}}},
      {"a\r\r\nb", {{0, 1, LineEnd::cr}, {2, 0, LineEnd::cr_lf}, {4, 1, LineEnd::none}}},
      // After a first CR an LF alone is part of the line.
      {"a\rb\nc\r\n", {{0, 1, LineEnd::cr}, {2, 3, LineEnd::cr_lf}}},
      // The cut at 255 bytes: the length counts every byte before the line end.
      {a255 + "\r\nx", {{0, 255, LineEnd::cr_lf}, {257, 1, LineEnd::none}}},
      {a255 + "bc\r\nx", {{0, 257, LineEnd::cr_lf}, {259, 1, LineEnd::none}}},
      {"x\n" + a255 + "b\n", {{0, 1, LineEnd::lf}, {2, 256, LineEnd::lf}}},
      // A Ctrl-Z ends the data and no line end stands before it.
      {"ab\x1A\r\n", {{0, 2, LineEnd::none}}},
      {"ab\r\x1A\n", {{0, 2, LineEnd::cr}}},
      {"\r\n\n", {{0, 0, LineEnd::cr_lf}, {2, 1, LineEnd::none}}},
  };
  for (const Case& c : cases) {
    at_every_block_boundary(c.bytes, [&] {
      std::vector<Placed> places;
      for (int guard = 0; guard < 100 && !ended(); ++guard) {
        BoundedString dest{};
        LinePlace place{-1, -1, LineEnd::none};
        ASSERT_EQ(read_line(file_, dest, &place), kOk);
        EXPECT_EQ(dest.length, place.length < 255 ? place.length : 255);
        places.push_back(Placed{place.start, place.length, place.end});
      }
      EXPECT_EQ(places, c.places);
    });
  }
}

TEST_F(TextFileRead, ReadOffsetIsWhereTheNextReadStarts) {
  // Lines across the 128-byte blocks, a cut line, a CR alone, and a Ctrl-Z that ends the data.
  const std::string a127(127, 'a');
  const std::string bytes = a127 + "\r\n" + std::string(300, 'b') + "\r\nc\rd\r\n\x1A" + "e";
  open(bytes);
  EXPECT_EQ(read_offset(file_), 0);
  const int64_t expected[] = {129, 431, 433, 436};
  for (int64_t offset : expected) {
    line();
    EXPECT_EQ(read_offset(file_), offset);
  }
  EXPECT_TRUE(ended());
  EXPECT_EQ(read_offset(file_), 436);  // the Ctrl-Z stays unread
  EXPECT_EQ(close_file(file_), kOk);
  open(a127 + "\r");
  line();
  EXPECT_TRUE(ended());
  EXPECT_EQ(read_offset(file_), 128);  // after the physical end
  EXPECT_EQ(close_file(file_), kOk);
}

TEST_F(TextFileRead, ALineKeepsAtMost255Bytes) {
  std::string long_line;
  for (int i = 0; i < 400; ++i) long_line.push_back(static_cast<char>('A' + i % 26));
  for (std::size_t n : {254u, 255u, 256u, 300u, 400u}) {
    SCOPED_TRACE(n);
    std::string first = long_line.substr(0, n);
    open(first + "\r\nx\r\n");
    EXPECT_EQ(lines(), (Lines{first.substr(0, 255), "x"}));
    EXPECT_EQ(close_file(file_), kOk);
  }
  // Lines ending in LF alone after a first CR are one line; the rest after 255 bytes is
  // dropped.
  std::string lf_lines;
  for (int i = 0; i < 100; ++i) lf_lines += "ab\n";
  open("\r" + lf_lines);
  EXPECT_EQ(lines(), (Lines{"", lf_lines.substr(0, 255)}));
}

TEST_F(TextFileRead, ReadTextLeavesTheRestOfALongLineUnread) {
  std::string bytes(300, 'x');
  bytes[255] = 'y';
  open(bytes + "\r\nz");
  BoundedString dest{};
  ASSERT_EQ(read_text(file_, dest), kOk);
  EXPECT_EQ(text_of(dest), std::string(255, 'x'));
  ASSERT_EQ(read_text(file_, dest), kOk);
  EXPECT_EQ(text_of(dest), "y" + std::string(44, 'x'));
  ASSERT_EQ(read_text(file_, dest), kOk);
  EXPECT_EQ(text_of(dest), "");  // stays before the CR
  EXPECT_EQ(skip_line(file_), kOk);
  EXPECT_EQ(line(), "z");
}

TEST_F(TextFileRead, AtEndConsumesNothing) {
  open("\r\nx");
  EXPECT_FALSE(ended());
  EXPECT_FALSE(ended());
  EXPECT_EQ(line(), "");
  EXPECT_FALSE(ended());
  EXPECT_EQ(line(), "x");
  EXPECT_TRUE(ended());

  open("a\r\n\r\n");
  EXPECT_EQ(line(), "a");
  EXPECT_FALSE(ended());  // an empty line is still there
  EXPECT_EQ(line(), "");
  EXPECT_TRUE(ended());
}

TEST_F(TextFileRead, PastTheEndEveryReadGivesNothingWithoutError) {
  for (const std::string& bytes : {std::string(""),
                                   std::string("a\r\n\x1A"
                                               "b\r\n7"),
                                   std::string(128, 'q') + "\x1A"
                                                           "5"}) {
    SCOPED_TRACE(bytes.size());
    open(bytes);
    lines();
    int fetches = env_.count(EnvCallKind::fetch);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(ended());
      EXPECT_EQ(line(), "");
      EXPECT_EQ(integer_line(), 0);
      EXPECT_EQ(skip_line(file_), kOk);
      int32_t value = -1;
      EXPECT_EQ(read_integer(file_, &value), kOk);
      EXPECT_EQ(value, 0);
    }
    // Once the end is known, nothing asks the platform again.
    EXPECT_EQ(env_.count(EnvCallKind::fetch), fetches);
    EXPECT_EQ(close_file(file_), kOk);
  }
}

TEST_F(TextFileRead, OneFetchOfUpTo64KiBPerBlock) {
  std::string bytes;
  while (bytes.size() < 200000) bytes += std::string(250, 'x') + "\r\n";
  bytes.resize(200000);
  open(bytes);
  lines();
  // Three whole blocks, the last 3392 bytes, and the fetch that finds the end.
  EXPECT_EQ(env_.sizes(EnvCallKind::fetch), std::vector<std::size_t>(5, 65536));
  std::vector<std::size_t> got(3, 65536);
  got.push_back(3392);
  got.push_back(0);
  EXPECT_EQ(env_.done(EnvCallKind::fetch), got);
  EXPECT_EQ(close_file(file_), kOk);
  EXPECT_EQ(env_.count(EnvCallKind::open_existing), 1);
  EXPECT_EQ(env_.count(EnvCallKind::close), 1);
  EXPECT_EQ(env_.count(EnvCallKind::is_character_device), 0);
  EXPECT_EQ(env_.open_files(), 0u);
}

TEST_F(TextFileRead, ShortBlocksFromAPipeReadTheSame) {
  const std::string bytes = "first\r\nsecond line\r\n\r\nlast";
  for (std::size_t limit : {1u, 2u, 3u, 7u}) {
    SCOPED_TRACE(limit);
    env_.fetch_limit = limit;
    open(bytes);
    EXPECT_EQ(lines(), (Lines{"first", "second line", "", "last"}));
  }
  env_.fetch_limit = 1;
  open("  -42\r\n\r\n$7fffffff x");
  EXPECT_EQ(integer_line(), -42);
  EXPECT_EQ(integer_line(), INT32_MAX);
}

TEST_F(TextFileRead, AFetchThatFailsGivesThePlatformsNumber) {
  env_.fetch_limit = 128;
  open(std::string(200, 'a') + "\r\nb");
  env_.fail(EnvCallKind::fetch, kErrorReadFault, /*after=*/1);
  BoundedString dest{};
  EXPECT_EQ(read_line(file_, dest), kErrorReadFault);
  bool result = false;
  env_.fail(EnvCallKind::fetch, kErrorAccessDenied);
  EXPECT_EQ(at_end(file_, &result), kErrorAccessDenied);
  env_.fail(EnvCallKind::fetch, kErrorNotReady);
  int32_t value = 0;
  EXPECT_EQ(read_integer(file_, &value), kErrorNotReady);
  env_.fail(EnvCallKind::fetch, kErrorOtherFailure);
  EXPECT_EQ(skip_line(file_), kErrorOtherFailure);
}

TEST_F(TextFileRead, TheEmptyNameReadsStandardInputAndLeavesItOpen) {
  env_.standard_input = "from the keyboard\r\n12\r\n";
  assign_file(file_, "");
  ASSERT_EQ(open_for_reading(file_, env_), kOk);
  EXPECT_EQ(line(), "from the keyboard");
  EXPECT_EQ(integer_line(), 12);
  EXPECT_TRUE(ended());
  EXPECT_EQ(close_file(file_), kOk);
  EXPECT_EQ(file_.state, FileState::closed);
  EXPECT_EQ(env_.count(EnvCallKind::open_existing), 0);
  EXPECT_EQ(env_.count(EnvCallKind::close), 0);
  for (const auto& call : env_.calls_of(EnvCallKind::fetch)) {
    EXPECT_EQ(call.handle, kStandardInput);
  }
}

TEST_F(TextFileRead, AMissingFileGives2AndStaysClosed) {
  assign_file(file_, "MISSING.TXT");
  EXPECT_EQ(open_for_reading(file_, env_), kErrorFileNotFound);
  EXPECT_EQ(file_.state, FileState::closed);
  env_.files["THERE.TXT"] = "x";
  env_.fail(EnvCallKind::open_existing, kErrorPathNotFound);
  assign_file(file_, "THERE.TXT");
  EXPECT_EQ(open_for_reading(file_, env_), kErrorPathNotFound);
  EXPECT_EQ(file_.state, FileState::closed);
  EXPECT_EQ(env_.count(EnvCallKind::fetch), 0);
}

TEST_F(TextFileRead, AClosedFileReopensFromItsStart) {
  open("one\r\ntwo\r\n");
  EXPECT_EQ(line(), "one");
  ASSERT_EQ(close_file(file_), kOk);
  ASSERT_EQ(open_for_reading(file_, env_), kOk);
  EXPECT_EQ(lines(), (Lines{"one", "two"}));
}

// read_integer: blanks, control bytes and line ends before the token are passed over; the
// token is at most 32 bytes above 0x20.
TEST_F(TextFileRead, ReadIntegerLineTakesOneTokenAndSkipsTheRestOfItsLine) {
  struct Case {
    std::string bytes;
    int32_t value;
    std::string next_line;  // what read_line gives afterwards
    ErrorNumber error;
  };
  const Case cases[] = {
      {"  +12 x\r\nnext", 12, "next", kOk},
      {"\r\n7\r\nnext", 7, "next", kOk},
      {"\r\n\r\n\t7 \r\nnext", 7, "next", kOk},
      {"\x01\x02\x1F\x7F", 0, "", kErrorInvalidNumber},  // 0x7F is a token byte, and not a number
      {"5\x1A"
       "9",
       5, "", kOk},
      {"42", 42, "", kOk},
      {"42\rnext", 42, "next", kOk},
      {" \r42\nnot a line end\r\nnext", 42, "next", kOk},
      {"42\nline\r\nnext", 42, "line", kOk},  // the LF is the first line end
      {"", 0, "", kOk},
      {"   \r\n  \r\n", 0, "", kOk},
      {"\x1A"
       "5\r\n",
       0, "", kOk},
      {"  \x1A"
       "5",
       0, "", kOk},
      {"-7\r\n\r\nnext", -7, "", kOk},  // only the token's own line is skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    open(c.bytes);
    int32_t value = -99;
    EXPECT_EQ(read_integer_line(file_, &value), c.error);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(line(), c.next_line);
    EXPECT_EQ(close_file(file_), kOk);
  }
}

// Where read_integer found its token, for those who tell where the number stood: the offsets
// of its first byte and of the byte after it, both where the data ended without a token.
TEST_F(TextFileRead, ReadIntegerTellsWhereItsTokenStood) {
  struct Case {
    std::string bytes;
    int64_t start;
    int64_t end;
    ErrorNumber error;
  };
  const Case cases[] = {
      {"  +12 x\r\n", 2, 5, kOk},
      {"\r\n\r\n\t7 \r\n", 5, 6, kOk},
      {std::string(300, ' ') + "1\r\n", 300, 301, kOk},      // past the 255 bytes a line keeps
      {std::string(70000, ' ') + "123", 70000, 70003, kOk},  // in a later block
      {"12abc\r\n", 0, 5, kErrorInvalidNumber},
      {std::string(33, '7'), 0, 32, kErrorInvalidNumber},
      {"   \r\n", 5, 5, kOk},
      {" \x1A"
       "5",
       1, 1, kOk},
      {"", 0, 0, kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes.substr(0, 40)));
    open(c.bytes);
    int32_t value = 0;
    TokenPlace place{-1, -1};
    EXPECT_EQ(read_integer(file_, &value, &place), c.error);
    EXPECT_EQ(place.start, c.start);
    EXPECT_EQ(place.end, c.end);
    EXPECT_EQ(close_file(file_), kOk);
  }
}

TEST_F(TextFileRead, ATokenHoldsAtMost32Bytes) {
  // 32 zeros and the digit 1: the 1 is left for the next read.
  open(std::string(32, '0') + "1\r\n");
  int32_t value = -1;
  ASSERT_EQ(read_integer(file_, &value), kOk);
  EXPECT_EQ(value, 0);
  ASSERT_EQ(read_integer(file_, &value), kOk);
  EXPECT_EQ(value, 1);

  // An invalid 32-byte token leaves its 33rd byte unread as well.
  open(std::string(32, 'z') + "9 rest");
  ASSERT_EQ(read_integer(file_, &value), kErrorInvalidNumber);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(line(), "9 rest");

  // 31 zeros and a 1 is a whole token.
  open(std::string(31, '0') + "1 rest");
  ASSERT_EQ(read_integer(file_, &value), kOk);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(line(), " rest");
}

TEST_F(TextFileRead, ATokenCrossesTheBlockBoundary) {
  for (std::size_t blanks : {120u, 125u, 127u, 128u}) {
    SCOPED_TRACE(blanks);
    open(std::string(blanks, ' ') + "-2147483648\r\n" + "next");
    EXPECT_EQ(integer_line(), INT32_MIN);
    EXPECT_EQ(line(), "next");
  }
  // A CR at the end of a block and its LF at the start of the next: one line end.
  open(std::string(124, ' ') + "123\r\nnext");
  EXPECT_EQ(integer_line(), 123);
  EXPECT_EQ(line(), "next");
}

TEST_F(TextFileRead, AnInvalidTokenSkipsNothing) {
  open("12abc rest\r\nnext\r\n");
  EXPECT_EQ(integer_line(kErrorInvalidNumber), 0);
  // The line end was not passed over: the rest of the line is still there.
  EXPECT_EQ(line(), " rest");
  EXPECT_EQ(line(), "next");
}

}  // namespace
}  // namespace quimbelo
