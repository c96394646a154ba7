// How the platform cuts a file into blocks changes nothing that a read gives: every statement
// gives at every fetch size what it gives with blocks of 128 bytes, with line ends, Ctrl-Z,
// empty lines and the 255-byte cut at the block boundaries, and so does where a line stood.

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

using testing::EnvCallKind;
using testing::MemoryEnv;
using testing::text_of;

using Results = std::vector<std::string>;

// Appends a line of filler bytes and line_end so that the line end begins at offset.
void end_line_at(std::string& bytes, std::size_t offset, const std::string& line_end) {
  ASSERT_LT(bytes.size(), offset);
  bytes += std::string(offset - bytes.size(), 'f') + line_end;
}

// Reads bytes in blocks of at most fetch_limit bytes through four series of statements, each
// from the start of the file, and notes what every statement gives.
class StatementLog {
 public:
  Results run(const std::string& bytes, std::size_t fetch_limit) {
    env_.fetch_limit = fetch_limit;
    env_.files["IN.TXT"] = bytes;
    results_.clear();
    // Line by line to the end, as the list is read for the chosen entry.
    reopen();
    for (int guard = 0; guard < 20000 && !ended(); ++guard) line();
    // Line by line with where each line stood, as the check reads the list.
    reopen();
    for (int guard = 0; guard < 20000 && !ended(); ++guard) placed_line();
    // Counting as the entries are counted, each group of lines up to an empty one, and at most
    // 3 lines with what follows them.
    reopen();
    for (int guard = 0; guard < 20000 && !ended(); ++guard) {
      int16_t count = -1;
      ErrorNumber error = count_lines(file_, 32767, &count);
      note("count_lines", error, std::to_string(count));
    }
    reopen();
    for (int guard = 0; guard < 20000 && !ended(); ++guard) {
      int16_t count = -1;
      ErrorNumber error = count_lines(file_, 3, &count);
      note("count_lines", error, std::to_string(count));
      line();
    }
    // Skipping to a line, as the chosen entry is read.
    reopen();
    for (int guard = 0; guard < 20000 && !ended(); ++guard) {
      note("skip_lines", skip_lines(file_, 2), "");
      BoundedString text{};
      ErrorNumber error = read_numbered_line(file_, 2, text);
      note("read_numbered_line", error, text_of(text));
    }
    // The statements that read the settings.
    reopen();
    line();
    line();
    int32_t value = 0;
    ErrorNumber error = read_integer_line(file_, &value);
    note("read_integer_line", error, std::to_string(value));
    line();
    line();
    ended();
    // The pieces of a line on their own.
    reopen();
    for (int guard = 0; guard < 20000 && !ended(); ++guard) {
      BoundedString text{};
      error = read_text(file_, text);
      note("read_text", error, text_of(text));
      error = read_text(file_, text);
      note("read_text", error, text_of(text));
      error = read_integer(file_, &value);
      note("read_integer", error, std::to_string(value));
      note("skip_line", skip_line(file_), "");
    }
    note("close_file", close_file(file_), "");
    return results_;
  }

 private:
  void reopen() {
    if (file_.state == FileState::reading) note("close_file", close_file(file_), "");
    assign_file(file_, "IN.TXT");
    note("open_for_reading", open_for_reading(file_, env_), "");
  }
  bool ended() {
    bool result = false;
    note("at_end", at_end(file_, &result), result ? "true" : "false");
    return result;
  }
  void line() {
    BoundedString text{};
    ErrorNumber error = read_line(file_, text);
    note("read_line", error, text_of(text));
  }
  void placed_line() {
    BoundedString text{};
    LinePlace place{-1, -1, LineEnd::none};
    ErrorNumber error = read_line(file_, text, &place);
    note("read_line placed", error,
         text_of(text) + " " + std::to_string(place.start) + " " + std::to_string(place.length) +
             " " + std::to_string(static_cast<int>(place.end)));
  }
  void note(const char* statement, ErrorNumber error, const std::string& result) {
    results_.push_back(std::string(statement) + " " + std::to_string(number_of(error)) + " " +
                       result);
  }

  MemoryEnv env_;
  TextFile file_{};
  Results results_;
};

struct BlockCase {
  const char* what;
  std::string bytes;
};

std::vector<BlockCase> small_files() {
  std::string lengths;  // lines of every length about the block and line limits
  for (std::size_t n : {0u, 1u, 126u, 127u, 128u, 129u, 254u, 255u, 256u, 300u, 2u}) {
    lengths += std::string(n, 'x') + "\r\n";
  }
  return {
      {"lines of CR LF, an empty line, a Ctrl-Z",
       "eins\r\nzwei\r\n\r\ndrei\r\n\x1a"
       "danach\r\n"},
      {"lines of many lengths", "a\r\n" + lengths + "z"},
      {"lines of many lengths with LF line ends",
       std::string("a\n") + "b\r\n" + std::string(254, 'c') + "\r\n" + std::string(255, 'd') +
           "\r\n" + std::string(300, 'e') + "\nf\rg\r\r\n\n" + "h"},
      {"CR alone and LF inside lines", "a\rb\nc\r\r\nd\n\r\n\re\r"},
      {"an empty line first", "\r\neins\r\n\r\n\r\nzwei"},
      {"an empty line first with LF line ends", "\n\neins\n\r\nzwei"},
      {"settings with a number further down", "Anna\r\n2\r\n   \r\n  +01 Rest\r\nBILD.ANS\r\n"},
      {"settings with LF line ends", "Anna\n2\n\n$10 x\nBILD.ANS\nout/"},
      {"a token across the cut", std::string(250, ' ') + "-2147483648\r\nx\r\n"},
      {"a Ctrl-Z right after a CR", "eins\r\x1a\nzwei"},
  };
}

// count_lines and skip_lines scan for the line ends; they must leave the file where at_end and
// read_line in turn leave it, and count what they would count.
TEST(TextFileBlocks, CountingAndSkippingPassTheLinesThatReadLinePasses) {
  MemoryEnv env;
  for (const BlockCase& c : small_files()) {
    SCOPED_TRACE(c.what);
    env.files["IN.TXT"] = c.bytes;
    const int16_t maxima[] = {0, 1, 2, 3, 32767};
    for (int16_t maximum : maxima) {
      SCOPED_TRACE(maximum);
      TextFile by_lines{};
      TextFile counted{};
      assign_file(by_lines, "IN.TXT");
      assign_file(counted, "IN.TXT");
      ASSERT_EQ(open_for_reading(by_lines, env), kOk);
      ASSERT_EQ(open_for_reading(counted, env), kOk);
      int16_t expected = 0;
      for (; expected < maximum; ++expected) {
        bool ended = false;
        ASSERT_EQ(at_end(by_lines, &ended), kOk);
        if (ended) break;
        BoundedString line{};
        ASSERT_EQ(read_line(by_lines, line), kOk);
        if (line.length == 0) break;
      }
      int16_t count = -1;
      ASSERT_EQ(count_lines(counted, maximum, &count), kOk);
      EXPECT_EQ(count, expected);
      // Both go on from the same byte.
      BoundedString after_lines{};
      BoundedString after_count{};
      ASSERT_EQ(read_line(by_lines, after_lines), kOk);
      ASSERT_EQ(read_line(counted, after_count), kOk);
      EXPECT_EQ(text_of(after_count), text_of(after_lines));
      ASSERT_EQ(close_file(by_lines), kOk);
      ASSERT_EQ(close_file(counted), kOk);
    }
    for (int32_t skipped = 0; skipped < 14; ++skipped) {
      SCOPED_TRACE(skipped);
      TextFile file{};
      assign_file(file, "IN.TXT");
      ASSERT_EQ(open_for_reading(file, env), kOk);
      BoundedString line{};
      for (int32_t i = 0; i <= skipped; ++i) ASSERT_EQ(read_line(file, line), kOk);
      const std::string expected = text_of(line);
      ASSERT_EQ(close_file(file), kOk);
      ASSERT_EQ(open_for_reading(file, env), kOk);
      ASSERT_EQ(skip_lines(file, skipped), kOk);
      ASSERT_EQ(read_line(file, line), kOk);
      EXPECT_EQ(text_of(line), expected);
      ASSERT_EQ(close_file(file), kOk);
    }
  }
}

TEST(TextFileBlocks, EveryFetchSizeGivesWhatBlocksOf128BytesGive) {
  StatementLog log;
  for (const BlockCase& c : small_files()) {
    SCOPED_TRACE(c.what);
    const Results reference = log.run(c.bytes, 128);
    // From single bytes to the whole file, so that a boundary falls between any two bytes.
    for (std::size_t limit = 1; limit <= c.bytes.size() + 1; ++limit) {
      SCOPED_TRACE(limit);
      ASSERT_EQ(log.run(c.bytes, limit), reference);
    }
    ASSERT_EQ(log.run(c.bytes, SIZE_MAX), reference);
  }
}

// A list over several blocks of 64 KiB with something at each boundary.
std::string long_list() {
  std::string bytes;
  while (bytes.size() < 65000) bytes += std::string(100, 'l') + "\r\n";
  end_line_at(bytes, 65535, "\r\n");  // a CR ends the first block, its LF begins the second
  while (bytes.size() < 131000) bytes += std::string(250, 'm') + "\r\n";
  end_line_at(bytes, 131070, "\r\n");
  bytes += "\r\n";  // the empty line that ends the list begins the third block
  while (bytes.size() < 196000) bytes += "nach der Liste\r\n";
  end_line_at(bytes, 196408, "\r\n");
  bytes += std::string(300, 'c') + "\r\n";  // a line cut at 255 bytes across a boundary
  end_line_at(bytes, 262144 - 257, "\r\n");
  bytes += std::string(300, 'k') + "\r\n";  // ... and one cut right at a boundary
  end_line_at(bytes, 327678, "\r\n");
  bytes += "\x1a";  // a Ctrl-Z begins the sixth block
  bytes += "nie gelesen\r\n";
  return bytes;
}

TEST(TextFileBlocks, ALongFileReadsTheSameInBlocksOf64KiB) {
  const std::string bytes = long_list();
  StatementLog log;
  const Results reference = log.run(bytes, 128);
  for (std::size_t limit : {127u, 129u, 4096u, 65535u, 65536u, 65537u}) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(log.run(bytes, limit), reference);
  }
  EXPECT_EQ(log.run(bytes, SIZE_MAX), reference);
}

TEST(TextFileBlocks, ReadsFetch64KiBAndWritesPassOn128Bytes) {
  MemoryEnv env;
  env.files["IN.TXT"] = long_list();
  TextFile file{};
  assign_file(file, "IN.TXT");
  ASSERT_EQ(open_for_reading(file, env), kOk);
  for (int guard = 0; guard < 20000; ++guard) {
    bool ended = false;
    ASSERT_EQ(at_end(file, &ended), kOk);
    if (ended) break;
    ASSERT_EQ(skip_line(file), kOk);
  }
  ASSERT_EQ(close_file(file), kOk);
  // Five whole blocks; the sixth begins with the Ctrl-Z, and nothing is fetched after it.
  EXPECT_EQ(env.sizes(EnvCallKind::fetch), std::vector<std::size_t>(6, 65536));

  assign_file(file, "OUT.TXT");
  ASSERT_EQ(open_for_writing(file, env), kOk);
  const std::string line(1000, 'w');
  ASSERT_EQ(write_line(file, testing::view_of(line)), kOk);
  ASSERT_EQ(close_file(file), kOk);
  std::vector<std::size_t> blocks(7, 128);
  blocks.push_back(1002 - 7 * 128);
  EXPECT_EQ(env.sizes(EnvCallKind::pass_on), blocks);
}

}  // namespace
}  // namespace quimbelo
