// Writing text files: the bytes of each statement, the 128-byte buffer and when it reaches the
// platform, device output, and the failures of a pass-on.

#include <gtest/gtest.h>

#include <climits>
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

using testing::EnvCallKind;
using testing::MemoryEnv;
using testing::view_of;
using Sizes = std::vector<std::size_t>;

// Drives the text file statements against an in-memory platform that records its calls, so a test
// can check both the bytes that arrived and the calls that carried them. A typical test opens
// OUT.TXT, writes, looks at the recorded pass-ons and closes, and may then open again with the
// same file_ and env_. Recorded calls pile up across those openings, which is why many tests call
// forget_calls after open. The helper closed() expects a successful close, so tests of a failing
// close call close_file directly.
class TextFileWrite : public ::testing::Test {
 protected:
  // An ASSERT that fails here returns only from this helper, not from the test that called it. The
  // device mark stays in env_ after the close, so a later open() in the same test would still find
  // a device.
  void open(bool device = false) {
    if (device) env_.devices.insert("OUT.TXT");
    assign_file(file_, "OUT.TXT");
    ASSERT_EQ(open_for_writing(file_, env_), kOk);
    ASSERT_EQ(file_.state, FileState::writing);
  }
  std::string written() { return env_.files["OUT.TXT"]; }
  // Uses EXPECT because ASSERT needs a function returning void, and this one hands the bytes back.
  std::string closed() {
    EXPECT_EQ(close_file(file_), kOk);
    EXPECT_EQ(file_.state, FileState::closed);
    return written();
  }

  // Declared before file_, so it is destroyed after it. The write statements get no environment
  // argument and must reach this one through file_.
  MemoryEnv env_;
  TextFile file_{};
};

TEST_F(TextFileWrite, LinesEndInCrLfAndNothingIsAdded) {
  open();
  ASSERT_EQ(write_line(file_, "a"), kOk);
  ASSERT_EQ(write_line(file_, "b"), kOk);
  EXPECT_EQ(closed(), "a\r\nb\r\n");

  open();
  EXPECT_EQ(closed(), "");

  open();
  ASSERT_EQ(write_line(file_, ""), kOk);
  EXPECT_EQ(closed(), "\r\n");

  open();
  // Holds the 128 even values from 0 to 254, among them NUL, LF (10) and Ctrl-Z (26). It fills the
  // buffer exactly, so the line end goes out in a second pass-on.
  const std::string every_byte = [] {
    std::string s;
    for (int b = 0; b < 256; b += 2) s.push_back(static_cast<char>(b));
    return s;
  }();
  ASSERT_EQ(write_line(file_, view_of(every_byte)), kOk);
  EXPECT_EQ(closed(), every_byte + "\r\n");  // NUL and Ctrl-Z pass unchanged
}

TEST_F(TextFileWrite, IntegerLinesInPlainDecimal) {
  struct Case {
    int32_t value;
    std::string bytes;
  };
  // INT32_MIN is here because its magnitude does not fit in an int32_t: a conversion that simply
  // negates the value would overflow.
  const Case cases[] = {
      {-5, "\x2D\x35\x0D\x0A"}, {0, "\x30\x0D\x0A"},           {7, "7\r\n"},
      {1000, "1000\r\n"},       {INT32_MAX, "2147483647\r\n"}, {INT32_MIN, "-2147483648\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    open();
    ASSERT_EQ(write_integer_line(file_, c.value), kOk);
    EXPECT_EQ(closed(), c.bytes);
  }
}

TEST_F(TextFileWrite, WidthPutsBlanksInFront) {
  struct TextCase {
    std::string s;
    int16_t width;
    std::string bytes;
  };
  // The width is a minimum, never a cut: blanks number width minus length, and none are added when
  // that is zero or less. For "ab" in width 5 that gives 3 blanks. INT16_MAX gives 32766 blanks
  // and the x, which is 255 whole blocks and 127 bytes for the close.
  const TextCase text_cases[] = {
      {"ab", 0, "ab"},
      {"ab", 1, "ab"},
      {"ab", 2, "ab"},
      {"ab", 3, " ab"},
      {"ab", 5, "   ab"},
      {"ab", -1, "ab"},
      {"", 0, ""},
      {"", 3, "   "},
      {"x", INT16_MIN, "x"},
      {"x", 300, std::string(299, ' ') + "x"},
      {"x", INT16_MAX, std::string(INT16_MAX - 1, ' ') + "x"},
  };
  for (const TextCase& c : text_cases) {
    SCOPED_TRACE(::testing::Message() << "'" << c.s << "' width " << c.width);
    open();
    ASSERT_EQ(write_text(file_, view_of(c.s), c.width), kOk);
    EXPECT_EQ(closed(), c.bytes);
  }

  struct IntegerCase {
    int32_t value;
    int16_t width;
    std::string bytes;
  };
  // The minus sign counts towards the width: -5 in width 3 gets one blank, and INT32_MIN, 11
  // characters long, gets one in width 12. The last case needs 198 blanks, more than the buffer
  // holds.
  const IntegerCase integer_cases[] = {
      {5, 0, "5"},
      {5, 3, "  5"},
      {-5, 3, " -5"},
      {-5, 2, "-5"},
      {123, 2, "123"},
      {0, 1, "0"},
      {0, -3, "0"},
      {-1, INT16_MIN, "-1"},
      {INT32_MIN, 12, " -2147483648"},
      {42, 200, std::string(198, ' ') + "42"},
  };
  for (const IntegerCase& c : integer_cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " width " << c.width);
    open();
    ASSERT_EQ(write_integer(file_, c.value, c.width), kOk);
    EXPECT_EQ(closed(), c.bytes);
  }
}

TEST_F(TextFileWrite, TheBufferReachesThePlatformOnlyWhenFullAndAtTheClose) {
  open();
  // Drops the calls made by the opening, so the check for no calls below sees the write statements
  // alone.
  env_.forget_calls();
  ASSERT_EQ(write_line(file_, "short"), kOk);
  ASSERT_EQ(write_integer_line(file_, 12), kOk);
  ASSERT_EQ(write_text(file_, "x", 10), kOk);
  ASSERT_EQ(end_line(file_), kOk);
  EXPECT_TRUE(env_.calls.empty());  // writing a line does not call the platform
  EXPECT_EQ(closed(), "short\r\n12\r\n         x\r\n");
  // 7 bytes for the first line, 4 for the second, 10 for the padded x and 2 for the line end go
  // out as one block of 23.
  EXPECT_EQ(env_.sizes(EnvCallKind::pass_on), Sizes{23});
  EXPECT_EQ(env_.count(EnvCallKind::close), 1);

  // 1000 bytes: seven whole blocks while writing, the last 104 at the close.
  open();
  env_.forget_calls();
  std::string expected;
  // Lines of 10 bytes do not divide 128, so blocks end inside lines: the first takes 12 lines and
  // the 8 digits of the thirteenth, and that line's CR starts the next block.
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(write_line(file_, "12345678"), kOk);
    expected += "12345678\r\n";
  }
  EXPECT_EQ(env_.sizes(EnvCallKind::pass_on), Sizes(7, 128));
  // The 896 bytes of the whole blocks can be seen in the file before the close; the other 104 are
  // still in the buffer.
  EXPECT_EQ(written(), expected.substr(0, 7 * 128));
  EXPECT_EQ(closed(), expected);
  Sizes sizes(7, 128);
  sizes.push_back(104);
  EXPECT_EQ(env_.sizes(EnvCallKind::pass_on), sizes);
}

TEST_F(TextFileWrite, ALineEndAcrossTheBlockBoundary) {
  // The CR completes the first block; the LF waits for the close.
  open();
  ASSERT_EQ(write_line(file_, view_of(std::string(127, 'a'))), kOk);
  // The block goes out as soon as its 128th byte arrives, not when a 129th needs room.
  EXPECT_EQ(written(), std::string(127, 'a') + "\r");
  EXPECT_EQ(closed(), std::string(127, 'a') + "\r\n");
  EXPECT_EQ(env_.sizes(EnvCallKind::pass_on), (Sizes{128, 1}));

  // Exactly one block: nothing is left for the close to pass on.
  open();
  env_.forget_calls();
  ASSERT_EQ(write_line(file_, view_of(std::string(126, 'a'))), kOk);
  EXPECT_EQ(closed(), std::string(126, 'a') + "\r\n");
  // A close with an empty buffer makes no pass-on at all, not one of zero bytes.
  EXPECT_EQ(env_.sizes(EnvCallKind::pass_on), Sizes{128});

  // Blanks of a width fill blocks like any other byte.
  open();
  env_.forget_calls();
  ASSERT_EQ(write_integer(file_, -3, 130), kOk);
  EXPECT_EQ(closed(), std::string(128, ' ') + "-3");
  EXPECT_EQ(env_.sizes(EnvCallKind::pass_on), (Sizes{128, 2}));
}

TEST_F(TextFileWrite, DeviceOutputPassesEachLineOnWholeAtOnce) {
  open(/*device=*/true);
  EXPECT_TRUE(file_.device_output);
  env_.forget_calls();
  ASSERT_EQ(write_text(file_, "no line end yet", 0), kOk);
  // On a device it is the line end that sends the buffer on, so text without one waits as it does
  // for a file.
  EXPECT_TRUE(env_.calls.empty());
  ASSERT_EQ(end_line(file_), kOk);
  ASSERT_EQ(write_line(file_, "second"), kOk);
  ASSERT_EQ(write_integer_line(file_, -12), kOk);
  ASSERT_EQ(write_line(file_, ""), kOk);
  // The first size is the 15 bytes of waiting text plus CR LF; an empty line still sends its 2
  // bytes.
  EXPECT_EQ(env_.sizes(EnvCallKind::pass_on), (Sizes{17, 8, 5, 2}));
  EXPECT_EQ(written(), "no line end yet\r\nsecond\r\n-12\r\n\r\n");

  // A line longer than the buffer is passed on whole before write_line returns.
  env_.forget_calls();
  ASSERT_EQ(write_line(file_, view_of(std::string(300, 'd'))), kOk);
  // 302 bytes with the line end: two full blocks on the way, then the remaining 46 at the line
  // end.
  EXPECT_EQ(env_.sizes(EnvCallKind::pass_on), (Sizes{128, 128, 46}));
  env_.forget_calls();
  EXPECT_EQ(close_file(file_), kOk);
  EXPECT_EQ(env_.count(EnvCallKind::pass_on), 0);
  EXPECT_EQ(env_.count(EnvCallKind::close), 1);
}

TEST_F(TextFileWrite, DeviceOutputDoesNotTestForShortPassOns) {
  open(/*device=*/true);
  env_.take_at_most(3, 0, -1);
  // The same kind of short pass-on gives kErrorDiskFull for a file in the next test; for a device
  // both the write and the close report kOk.
  EXPECT_EQ(write_line(file_, "abcdef"), kOk);
  EXPECT_EQ(close_file(file_), kOk);
}

TEST_F(TextFileWrite, AShortPassOnGives101AndEmptiesTheBuffer) {
  // The write that fills the buffer.
  open();
  env_.take_at_most(100);
  EXPECT_EQ(write_text(file_, view_of(std::string(128, 'a')), 0), kErrorDiskFull);
  EXPECT_EQ(written(), std::string(100, 'a'));
  // The 128 bytes are gone from the buffer: the close passes on only what came after them.
  ASSERT_EQ(write_text(file_, "ba", 0), kOk);
  EXPECT_EQ(closed(), std::string(100, 'a') + "ba");
  // The recorded sizes are the bytes offered, not those taken: the first is 128 although only 100
  // arrived.
  EXPECT_EQ(env_.sizes(EnvCallKind::pass_on), (Sizes{128, 2}));

  // The close.
  open();
  ASSERT_EQ(write_line(file_, "abc"), kOk);
  env_.take_at_most(2);
  // The close offers the 5 bytes of "abc" and its line end, and 2 are taken.
  EXPECT_EQ(close_file(file_), kErrorDiskFull);
  EXPECT_EQ(file_.state, FileState::closed);
  EXPECT_EQ(written(), "ab");
  EXPECT_EQ(env_.open_files(), 0u);  // the file was closed all the same
}

TEST_F(TextFileWrite, ARefusedPassOnGivesThePlatformsNumber) {
  for (ErrorNumber error : {kErrorAccessDenied, kErrorDiskFull, kErrorWriteProtected,
                            kErrorWriteFault, kErrorOtherFailure}) {
    SCOPED_TRACE(number_of(error));
    open();
    env_.forget_calls();
    env_.fail(EnvCallKind::pass_on, error);
    EXPECT_EQ(write_text(file_, view_of(std::string(128, 'x')), 0), error);
    // Nothing of the refused block stays waiting.
    EXPECT_EQ(close_file(file_), kOk);
    // The refused call is recorded too, so a single 128 means that the close had nothing left to
    // offer.
    EXPECT_EQ(env_.sizes(EnvCallKind::pass_on), Sizes{128});
    EXPECT_EQ(written(), "");
  }
  // The statement ends at its first failure: write_line adds no line end.
  open();
  env_.forget_calls();
  env_.fail(EnvCallKind::pass_on, kErrorWriteFault);
  EXPECT_EQ(write_line(file_, view_of(std::string(128, 'x'))), kErrorWriteFault);
  EXPECT_EQ(close_file(file_), kOk);
  // Had write_line gone on to the line end, the close would have passed on 2 more bytes.
  EXPECT_EQ(env_.sizes(EnvCallKind::pass_on), Sizes{128});
}

// The first failure wins, as everywhere a close meets more than one: what came after it may be
// only its consequence.
TEST_F(TextFileWrite, CloseReportsTheFirstOfThePassOnAndCloseFailures) {
  struct Case {
    ErrorNumber pass_on_error;
    ErrorNumber close_error;
    ErrorNumber expected;
  };
  const Case cases[] = {
      {kOk, kErrorGeneralFailure, kErrorGeneralFailure},
      {kErrorWriteFault, kOk, kErrorWriteFault},
      {kErrorWriteFault, kErrorGeneralFailure, kErrorWriteFault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << number_of(c.pass_on_error) << " " << number_of(c.close_error));
    open();
    ASSERT_EQ(write_line(file_, "x"), kOk);
    // The 3 bytes of the line are still in the buffer, so this failure meets the pass-on made by
    // the close.
    if (c.pass_on_error != kOk) env_.fail(EnvCallKind::pass_on, c.pass_on_error);
    if (c.close_error != kOk) env_.fail(EnvCallKind::close, c.close_error);
    // Clears only the record of calls; the failures set just before stay in force for the close.
    env_.forget_calls();
    EXPECT_EQ(close_file(file_), c.expected);
    EXPECT_EQ(file_.state, FileState::closed);
    EXPECT_EQ(env_.count(EnvCallKind::close), 1);  // closed even after a failed pass-on
  }
}

TEST_F(TextFileWrite, AReplacementTakesEffectOnlyAtACleanClose) {
  struct Case {
    const char* what;
    ErrorNumber pass_on_error;  // of the close's pass-on
    std::size_t taken;          // SIZE_MAX: all of it
    ErrorNumber expected;
    const char* left;  // the file afterwards
  };
  const Case cases[] = {
      {"clean close", kOk, SIZE_MAX, kOk, "new\r\n"},
      {"short pass-on at the close", kOk, 2, kErrorDiskFull, "old\r\n"},
      {"refused pass-on at the close", kErrorWriteFault, SIZE_MAX, kErrorWriteFault, "old\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the old content back, since the clean close of the first case replaced it.
    env_.files["OUT.TXT"] = "old\r\n";
    assign_file(file_, "OUT.TXT");
    // Opened directly because the open() helper uses open_for_writing, which would empty the old
    // file at once.
    ASSERT_EQ(open_for_replacing(file_, env_, Replacement::durable), kOk);
    ASSERT_EQ(write_line(file_, "new"), kOk);
    if (c.pass_on_error != kOk) env_.fail(EnvCallKind::pass_on, c.pass_on_error);
    if (c.taken != SIZE_MAX) env_.take_at_most(c.taken);
    env_.forget_calls();
    EXPECT_EQ(close_file(file_), c.expected);
    EXPECT_EQ(file_.state, FileState::closed);
    EXPECT_EQ(written(), c.left);
    // An incomplete replacement is discarded, never closed into the file's place.
    EXPECT_EQ(env_.count(EnvCallKind::discard), c.expected == kOk ? 0 : 1);
    EXPECT_EQ(env_.open_files(), 0u);
  }
}

TEST_F(TextFileWrite, TheEmptyNameWritesStandardOutputAndLeavesItOpen) {
  for (bool terminal : {false, true}) {
    SCOPED_TRACE(terminal);
    // Starts each round without the output and calls of the one before.
    env_ = MemoryEnv{};
    env_.standard_output_is_device = terminal;
    assign_file(file_, "");
    ASSERT_EQ(open_for_writing(file_, env_), kOk);
    EXPECT_EQ(file_.device_output, terminal);
    ASSERT_EQ(write_line(file_, "one"), kOk);
    // A terminal shows the line as soon as it ends; otherwise it waits in the buffer until the
    // close.
    EXPECT_EQ(env_.standard_output, terminal ? "one\r\n" : "");
    ASSERT_EQ(write_line(file_, "two"), kOk);
    EXPECT_EQ(close_file(file_), kOk);
    EXPECT_EQ(env_.standard_output, "one\r\ntwo\r\n");
    EXPECT_EQ(env_.count(EnvCallKind::create_file), 0);
    // The program did not create this handle, so closing the text file passes on what is left and
    // leaves the handle itself open.
    EXPECT_EQ(env_.count(EnvCallKind::close), 0);
    for (const auto& call : env_.calls_of(EnvCallKind::pass_on)) {
      EXPECT_EQ(call.handle, kStandardOutput);
    }
  }
}

TEST_F(TextFileWrite, OpeningEmptiesAnExistingFileAtOnce) {
  env_.files["OUT.TXT"] = std::string(1000, 'o');
  open();
  // The old 1000 bytes are gone before anything is written or closed, unlike with
  // open_for_replacing, which keeps them until a clean close.
  EXPECT_EQ(written(), "");
  // One call to create, one to learn whether it is a device, nothing else.
  EXPECT_EQ(env_.count(EnvCallKind::create_file), 1);
  EXPECT_EQ(env_.count(EnvCallKind::is_character_device), 1);
  EXPECT_EQ(env_.calls.size(), 2u);
  EXPECT_EQ(closed(), "");
}

TEST_F(TextFileWrite, ARefusedOpenLeavesTheFileClosed) {
  env_.files["OUT.TXT"] = "keep";
  env_.read_only.insert("OUT.TXT");
  assign_file(file_, "OUT.TXT");
  EXPECT_EQ(open_for_writing(file_, env_), kErrorAccessDenied);
  EXPECT_EQ(file_.state, FileState::closed);
  EXPECT_EQ(written(), "keep");
  // After a refused create there is no handle to ask about, so the device question is skipped.
  EXPECT_EQ(env_.count(EnvCallKind::is_character_device), 0);

  for (ErrorNumber error : {kErrorPathNotFound, kErrorTooManyOpenFiles, kErrorWriteProtected}) {
    env_.fail(EnvCallKind::create_file, error);
    // No new assign_file is needed: a failed open keeps the name, so it can be tried again.
    // OUT.TXT is still read-only here, yet the injected error is the one reported.
    EXPECT_EQ(open_for_writing(file_, env_), error);
    EXPECT_EQ(file_.state, FileState::closed);
  }
}

TEST_F(TextFileWrite, WhatWasWrittenReadsBackLineForLine) {
  open();
  ASSERT_EQ(write_line(file_, "Alpha"), kOk);
  ASSERT_EQ(write_integer_line(file_, -40000), kOk);
  ASSERT_EQ(write_line(file_, ""), kOk);
  // The three lines before take 17 bytes, so this one runs across two block boundaries, and
  // reading must join it again.
  ASSERT_EQ(write_line(file_, view_of(std::string(255, 'z'))), kOk);
  ASSERT_EQ(close_file(file_), kOk);

  ASSERT_EQ(open_for_reading(file_, env_), kOk);  // the same file, named before
  BoundedString text{};
  int32_t value = 0;
  ASSERT_EQ(read_line(file_, text), kOk);
  EXPECT_TRUE(text_equals(text, "Alpha"));
  ASSERT_EQ(read_integer_line(file_, &value), kOk);
  EXPECT_EQ(value, -40000);
  ASSERT_EQ(read_line(file_, text), kOk);
  EXPECT_EQ(text.length, 0);
  ASSERT_EQ(read_line(file_, text), kOk);
  EXPECT_EQ(text.length, 255);
  bool ended = false;
  ASSERT_EQ(at_end(file_, &ended), kOk);
  // The last CR LF ends the fourth line and does not begin an empty fifth one.
  EXPECT_TRUE(ended);
  ASSERT_EQ(close_file(file_), kOk);
}

}  // namespace
}  // namespace quimbelo
