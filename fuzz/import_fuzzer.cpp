// An arbitrary collection imported as quimbelo-import imports one, in any format and from any
// of four encodings, read in small or whole blocks. Every line of the list must be a valid
// entry: at most 255 bytes with its markers in order, six texts that each fit inside the inner
// box without a control byte, both text records of the screen file holding them whole; and no
// entry may give more than one finding line.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "import/collection_import.h"
#include "screen/entry_layout.h"
#include "screen/text_record.h"
#include "support/memory_env.h"
#include "support/text_conversions.h"

namespace {

using namespace quimbelo;

[[noreturn]] void fail(const char* what, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", what, line.c_str());
  std::abort();
}

void check_entry(const std::string& line) {
  if (line.size() > static_cast<std::size_t>(kTextMaximum)) fail("line over 255 bytes", line);
  BoundedString texts[kEntryTextCount];
  static_cast<void>(cut_entry_line(testing::view_of(line), texts));
  std::string joined;
  for (int k = 0; k < kEntryTextCount; ++k) {
    if (k > 0) joined += "$" + std::to_string(k + 1);
    std::string text = testing::text_of(texts[k]);
    if (text.size() > static_cast<std::size_t>(kInnerBoxWidth)) fail("text past the box", line);
    for (char c : text) {
      auto b = static_cast<uint8_t>(c);
      if (b < 0x20 || b == 0x7F) fail("control byte in a text", line);
    }
    joined += text;
  }
  if (joined != line) fail("texts and markers do not make the line", line);
  EntryLayout layout{};
  layout_entry(testing::view_of(line), "1", layout);
  if (text_record_excess(layout, 0, "") > 0 ||
      text_record_excess(layout, kTextsPerRecord, kScreenFileEnd) > 0) {
    fail("a record cannot hold the texts", line);
  }
}

constexpr const char* kEncodings[] = {"UTF-8", "LATIN1", "CP437", "ISO-8859-3"};
constexpr ListFormat kFormats[] = {ListFormat::automatic, ListFormat::fortune,
                                   ListFormat::paragraphs, ListFormat::lines};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  testing::MemoryEnv env;
  // Small blocks put the end of a block inside characters, sequences and line ends.
  if ((choice & 0x80) == 0) env.fetch_limit = 1 + (choice >> 4);
  env.files["in"] = std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  const ImportSettings settings{kFormats[choice & 3], kEncodings[(choice >> 2) & 3], true,
                                (choice & 0x40) != 0, false};
  ListWriter list{};
  if (open_list(env, "L.TX", list).error != kOk) fail("the list cannot be opened", "");
  ImportCounts counts{};
  ImportProgress progress{};
  FileFailure read =
      import_input(env, "in", "in", (choice & 0x20) != 0, settings, list, progress, counts);
  if (read.error != kOk) fail("the input cannot be read", "");
  if (finish_list(env, list, counts.written > 0).error != kOk) fail("the list was lost", "");

  const std::string& written = env.files["L.TX"];
  long lines = 0;
  for (std::size_t at = 0; at < written.size();) {
    std::size_t end = written.find("\r\n", at);
    if (end == std::string::npos) fail("a line without its CR LF", written.substr(at));
    check_entry(written.substr(at, end - at));
    ++lines;
    at = end + 2;
  }
  if (lines != counts.written) fail("the list does not hold the entries counted", written);
  // At most one finding line for each entry, and two lines about the file besides its summary.
  long told = 0;
  for (char c : env.standard_error) told += c == '\n';
  if (told > counts.read + 3) fail("more than one finding line for an entry", env.standard_error);
  return 0;
}
