// An arbitrary entry line, colour code, title and RETURN switch, laid out and written as the
// screen file. The positioned texts and the records must match a reference worked out from
// the cutting rules, no text or record may pass its bound, and the file ends with the trailer.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "screen/entry_layout.h"
#include "screen/screen_frame.h"
#include "screen/write_screen_file.h"
#include "support/memory_env.h"
#include "support/text_conversions.h"

namespace {

using quimbelo::kEntryTextCount;
using quimbelo::testing::text_of;
using quimbelo::testing::view_of;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// 1-based position of needle in s, 0 when it is not there.
int find(const std::string& s, const std::string& needle) {
  std::size_t p = s.find(needle);
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

// count bytes from the 1-based start, clamped the way the program's copy is.
std::string copy(const std::string& s, int start, int count) {
  int first = start < 1 ? 1 : start;
  if (first > static_cast<int>(s.size()) || count <= 0) return "";
  return s.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count));
}

std::string cut(const std::string& s) {
  return s.substr(0, 255);
}

void expected_texts(const std::string& line, const std::string& color_code,
                    std::string (&positioned)[kEntryTextCount],
                    std::string (&columns)[kEntryTextCount],
                    std::size_t (&prefixes)[kEntryTextCount]) {
  std::string texts[kEntryTextCount];
  texts[0] = copy(line, 1, find(line, "$") - 1);
  for (int k = 2; k <= 5; ++k) {
    std::string window = copy(line, find(line, "$" + std::to_string(k)) + 2, 80);
    texts[k - 1] = copy(window, 1, find(window, "$") - 1);
  }
  texts[5] = copy(line, find(line, "$6") + 2, 80);
  std::string sgr = color_code == "1"   ? "0;31"
                    : color_code == "2" ? "0;34"
                    : color_code == "3" ? "0;30"
                    : color_code == "4" ? "1;37"
                                        : "";
  for (int k = 0; k < kEntryTextCount; ++k) {
    int column = 39 - static_cast<int>(texts[k].size()) / 2;
    columns[k] = std::to_string(column < 0 ? 1 : column);
    std::string prefix =
        "\x1b[" + std::to_string(7 + k) + ";" + columns[k] + "H\x1b[" + sgr + ";47m";
    prefixes[k] = prefix.size();
    positioned[k] = cut(prefix + texts[k]);
  }
}

// Three positioned texts from first on in room bytes: the text that meets the limit keeps what
// fits, and one whose prefix no longer fits ends the record.
std::string fitted(const std::string (&positioned)[kEntryTextCount],
                   const std::size_t (&prefixes)[kEntryTextCount], int first, std::size_t room) {
  std::string record;
  for (int k = first; k < first + 3; ++k) {
    if (record.size() + prefixes[k] > room) break;
    record += positioned[k].substr(0, room - record.size());
  }
  return record;
}

// Takes a length byte and then that many bytes (fewer where the input ends).
std::string take(const uint8_t*& data, std::size_t& size) {
  if (size == 0) return "";
  std::size_t n = data[0];
  ++data;
  --size;
  if (n > size) n = size;
  std::string s(reinterpret_cast<const char*>(data), n);
  data += n;
  size -= n;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  int16_t return_marker = static_cast<int16_t>(data[0] % 3) - 1;  // -1, 0 or 1
  ++data;
  --size;
  std::string color_code = take(data, size);
  std::string title = take(data, size);
  std::string line = cut(std::string(reinterpret_cast<const char*>(data), size));

  quimbelo::testing::MemoryEnv env;
  // Zeroed as at the start of a run.
  quimbelo::TextFile file{};
  quimbelo::EntryLayout layout{};
  quimbelo::RunStop stop{};
  const quimbelo::ScreenContent content{view_of(title), return_marker, view_of(line),
                                        view_of(color_code)};
  if (!quimbelo::write_screen_file(file, env, "OUT", content, layout, stop)) {
    fail("the screen file was not written");
  }

  std::string positioned[kEntryTextCount];
  std::string columns[kEntryTextCount];
  std::size_t prefixes[kEntryTextCount];
  expected_texts(line, color_code, positioned, columns, prefixes);
  for (int k = 0; k < kEntryTextCount; ++k) {
    if (layout.column_texts[k].length > 2) fail("a column text is longer than 2 bytes");
    if (layout.half_lengths[k] < 0 || layout.half_lengths[k] > 127)
      fail("a half length is out of range");
    if (text_of(layout.entry_texts[k]) != positioned[k]) fail("a positioned text differs");
    if (text_of(layout.column_texts[k]) != columns[k]) fail("a column text differs");
    if (layout.prefix_lengths[k] != prefixes[k]) fail("a prefix length differs");
  }

  std::string records[18];
  int count = 0;
  for (int r = 1; r <= quimbelo::kFrameRecordCount; ++r) {
    records[count++] = text_of(quimbelo::frame_record(r));
  }
  records[count++] = cut("\x1b[5;23H\x1b[30;47m" + title);
  if (return_marker == 1) records[count++] = "\x1b[15;62H\x1b[30;47m\xddRETURN\xde";
  const std::string trailer = "\x1b[17;1H\x1b[0;0m\x01";
  records[count++] = fitted(positioned, prefixes, 0, 255);
  records[count++] = fitted(positioned, prefixes, 3, 255 - trailer.size()) + trailer;
  std::string expected;
  std::size_t frame_bytes = 0;
  for (int r = 0; r < count; ++r) {
    if (records[r].size() > 255) fail("a record is longer than 255 bytes");
    if (r < quimbelo::kFrameRecordCount) frame_bytes += records[r].size();
    expected += records[r] + "\r\n";
  }
  if (frame_bytes != 1432) fail("the frame records are not 1432 bytes");
  const std::string& written = env.files["OUT"];
  const std::string file_end = trailer + "\r\n";
  if (written.size() < file_end.size() ||
      written.compare(written.size() - file_end.size(), file_end.size(), file_end) != 0) {
    fail("the screen file does not end with the whole trailer");
  }
  if (written != expected) fail("the screen file differs from its records");
  return 0;
}
