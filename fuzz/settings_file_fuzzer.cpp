// Arbitrary bytes read as the settings file is read (two lines, a number line, two lines),
// blocks of any size. The values must match a reference reading of the whole file, stay
// within their bounds, and the canonical write-back must read back to the same values and
// write again byte for byte the same.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "reference_integer.h"
#include "support/memory_env.h"
#include "support/text_conversions.h"
#include "text/statements.h"

namespace {

using quimbelo::BoundedString;
using quimbelo::TextFile;
using quimbelo::testing::MemoryEnv;
using quimbelo::testing::text_of;
using quimbelo::testing::view_of;

// The key under which the file bytes go into the in-memory files and the name given to
// assign_file; both must be the same for the open to find the bytes.
const char kName[] = "QUIMBELO.CFG";

struct Values {
  std::string title_name;
  std::string color_code;
  int16_t return_marker = 0;
  std::string output_name;
  std::string output_dir;
  bool operator==(const Values&) const = default;
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The program's reading; an error number, kOk when it read everything.
quimbelo::ErrorNumber read_values(const std::string& file_bytes, std::size_t fetch_size,
                                  Values& out) {
  MemoryEnv env;
  env.fetch_limit = fetch_size;
  env.files[kName] = file_bytes;
  TextFile file{};
  quimbelo::assign_file(file, kName);
  if (quimbelo::open_for_reading(file, env) != quimbelo::kOk) fail("open failed");
  BoundedString line{};
  int32_t marker = 0;
  // Each later read runs only while error is still kOk, so the first error number is kept. The
  // fields are copied either way: after an error they hold whatever line and marker were left with
  // and must not be compared.
  quimbelo::ErrorNumber error = quimbelo::read_line(file, line);
  out.title_name = text_of(line);
  if (error == quimbelo::kOk) error = quimbelo::read_line(file, line);
  out.color_code = text_of(line);
  if (error == quimbelo::kOk) error = quimbelo::read_integer_line(file, &marker);
  // Only the low 16 bits are kept, just as reference_values does with its own number: 70000 would
  // become 4464 on both sides.
  out.return_marker = static_cast<int16_t>(marker);
  if (error == quimbelo::kOk) error = quimbelo::read_line(file, line);
  out.output_name = text_of(line);
  if (error == quimbelo::kOk) error = quimbelo::read_line(file, line);
  out.output_dir = text_of(line);
  // The file is closed even after a failed read, and the read's error number wins over that of the
  // close.
  quimbelo::ErrorNumber close_error = quimbelo::close_file(file);
  return error != quimbelo::kOk ? error : close_error;
}

// Only the first CR or LF decides: "a", CR, LF gives false, "a", LF gives true, and data without a
// line end gives false.
bool first_line_end_is_line_feed(const std::string& data) {
  std::size_t first = data.find_first_of("\r\n");
  return first != std::string::npos && data[first] == '\n';
}

// The reading worked out on the whole file at once.
class ReferenceReader {
 public:
  // Everything from the first 0x1A on is cut off before the line ends are looked at, so an LF
  // behind it cannot change line_feeds_. Without a 0x1A, find gives npos and substr keeps all the
  // bytes.
  explicit ReferenceReader(const std::string& bytes)
      : data_(bytes.substr(0, bytes.find('\x1a'))),
        line_feeds_(first_line_end_is_line_feed(data_)) {}

  // Gives at most 255 bytes of the line but moves past all of it: of a 300-byte line the last 45
  // are dropped and the next call starts behind its line end. At the end of the data it gives an
  // empty text.
  std::string line() {
    std::size_t end = line_end_from(position_);
    std::string text = data_.substr(position_, end - position_).substr(0, 255);
    position_ = end;
    skip_line_end();
    return text;
  }

  // Hands one token to reference_integer and drops the rest of its line: of "  12 abc" only 12 is
  // converted. An empty result means the token is not a valid number.
  std::optional<int32_t> integer_line() {
    // CR and LF are below 0x20 too, so empty lines are skipped and the number may stand on a later
    // line.
    while (position_ < data_.size() && static_cast<uint8_t>(data_[position_]) <= 0x20) {
      ++position_;
    }
    std::size_t start = position_;
    // A token is cut after 32 bytes; what follows goes with the rest of the line.
    while (position_ < data_.size() && position_ - start < 32 &&
           static_cast<uint8_t>(data_[position_]) > 0x20) {
      ++position_;
    }
    // Stays 0 when nothing but blanks is left before the end of the data: a missing number is not
    // an invalid one.
    std::optional<int32_t> value = 0;
    if (position_ > start) {
      value = quimbelo::fuzzing::reference_integer(
          reinterpret_cast<const uint8_t*>(data_.data() + start), position_ - start);
    }
    position_ = line_end_from(position_);
    skip_line_end();
    return value;
  }

 private:
  // Where the line from `from` on ends: at a CR, or when the first line end of the file is an
  // LF, at a CR or an LF.
  std::size_t line_end_from(std::size_t from) const {
    std::size_t end = line_feeds_ ? data_.find_first_of("\r\n", from) : data_.find('\r', from);
    return end == std::string::npos ? data_.size() : end;
  }
  void skip_line_end() {
    // CR with LF is one line end whatever line_feeds_ says, and so is a lone CR. At the end of the
    // data nothing moves, so position_ never passes data_.size(), beyond which the substr in
    // line() would throw.
    if (position_ < data_.size() && data_[position_] == '\r') {
      ++position_;
      if (position_ < data_.size() && data_[position_] == '\n') ++position_;
    } else if (line_feeds_ && position_ < data_.size() && data_[position_] == '\n') {
      ++position_;
    }
  }

  // Must stay declared before line_feeds_: members are initialised in this order, and line_feeds_
  // is worked out from data_.
  std::string data_;
  bool line_feeds_;
  std::size_t position_ = 0;
};

std::optional<Values> reference_values(const std::string& file_bytes) {
  ReferenceReader reader(file_bytes);
  Values v;
  v.title_name = reader.line();
  v.color_code = reader.line();
  std::optional<int32_t> marker = reader.integer_line();
  if (!marker) return std::nullopt;
  v.return_marker = static_cast<int16_t>(*marker);
  v.output_name = reader.line();
  v.output_dir = reader.line();
  return v;
}

std::string write_values(const Values& v) {
  MemoryEnv env;
  TextFile file{};
  quimbelo::assign_file(file, kName);
  if (quimbelo::open_for_replacing(file, env, quimbelo::Replacement::durable) != quimbelo::kOk)
    fail("create failed");
  // The chain stops at the first failure and ends with close_file, so the bytes are handed back
  // only after a close that succeeded.
  if (quimbelo::write_line(file, view_of(v.title_name)) != quimbelo::kOk ||
      quimbelo::write_line(file, view_of(v.color_code)) != quimbelo::kOk ||
      quimbelo::write_integer_line(file, v.return_marker) != quimbelo::kOk ||
      quimbelo::write_line(file, view_of(v.output_name)) != quimbelo::kOk ||
      quimbelo::write_line(file, view_of(v.output_dir)) != quimbelo::kOk ||
      quimbelo::close_file(file) != quimbelo::kOk) {
    fail("write-back failed");
  }
  return env.files[kName];
}

// A CR ends a line in every file and a 0x1A ends the data, so neither can get into a text. An LF
// is not tested, since it is an ordinary byte when the first line end is a CR.
void check_text(const std::string& s) {
  if (s.size() > 255) fail("a text is longer than 255 bytes");
  if (s.find('\r') != std::string::npos) fail("a text holds a CR");
  if (s.find('\x1a') != std::string::npos) fail("a text holds a Ctrl-Z");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the size of the blocks the platform hands out.
  std::size_t fetch_size = data[0] % 128 + 1;
  std::string file_bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  Values values;
  quimbelo::ErrorNumber error = read_values(file_bytes, fetch_size, values);
  std::optional<Values> expected = reference_values(file_bytes);
  if (!expected) {
    if (error != quimbelo::kErrorInvalidNumber) fail("an invalid number is not error 106");
    return 0;
  }
  // A file that ends early is valid as well: an empty one must read as four empty texts and the
  // marker 0.
  if (error != quimbelo::kOk) fail("a valid file gives an error");
  if (!(values == *expected)) fail("the values differ from the reference reading");
  for (const std::string* s :
       {&values.title_name, &values.color_code, &values.output_name, &values.output_dir}) {
    check_text(*s);
  }

  std::string written = write_values(values);
  // Every line ends with CR LF here, whatever the input used. The first line end is a CR because
  // title_name cannot hold an LF, so an LF inside a later text stays part of that text when the
  // file is read again.
  std::string canonical = values.title_name + "\r\n" + values.color_code + "\r\n" +
                          std::to_string(values.return_marker) + "\r\n" + values.output_name +
                          "\r\n" + values.output_dir + "\r\n";
  if (written != canonical) fail("the write-back is not in canonical form");

  Values again;
  if (read_values(written, fetch_size, again) != quimbelo::kOk)
    fail("the write-back does not read back");
  if (!(again == values)) fail("the write-back reads back to other values");
  if (write_values(again) != written) fail("the second write-back differs from the first");
  return 0;
}
