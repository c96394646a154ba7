/*
 * Runs the built programs in temporary directories and scans what they print.
 * example_screen_file() produces a screen file from one line of the example list, show() feeds
 * such bytes to the show program, and expect_only_sgr() walks an output from its first byte to its
 * last. Both run helpers make their own TempDir, so a screen file passes between them only as a
 * string.
 */
#include "show/show_runs.h"

#include <gtest/gtest.h>

#include <cctype>

#include "support/temp_dir.h"

namespace quimbelo::testing {

RunResult show(const std::string& screen_file, std::vector<std::string> arguments,
               ShowInput input) {
  TempDir dir;
  dir.write("BILD.ANS", screen_file);
  RunOptions options;
  options.program = Program::show;
  options.arguments = std::move(arguments);
  if (input == ShowInput::file) {
    // The name goes after the caller's arguments.
    options.arguments.push_back("BILD.ANS");
  } else {
    options.standard_input = dir.file("BILD.ANS");
  }
  return run_program_in(dir.path(), options);
}

std::string example_screen_file(int entry) {
  const std::string list = read_file(std::string(QUIMBELO_SOURCE_DIR) + "/example/QUIMBELO.TX");
  std::size_t start = 0;
  for (int line = 1; line < entry; ++line) start = list.find("\r\n", start) + 2;
  // The + 2 keeps the CR LF, so the new list is one complete line.
  const std::string chosen = list.substr(start, list.find("\r\n", start) - start + 2);
  TempDir dir;
  dir.write("QUIMBELO.CFG", read_file(std::string(QUIMBELO_SOURCE_DIR) + "/example/QUIMBELO.CFG"));
  dir.write("QUIMBELO.TX", chosen);
  RunResult run = run_program_in(dir.path());
  // ASSERT_EQ would not compile here, since it returns without a value.
  EXPECT_EQ(run.exit_status, 0) << run.standard_output;
  return dir.read("BILD.ANS");
}

namespace {

// The length of the UTF-8 character at output[i], 0 when none starts there.
std::size_t utf8_length(const std::string& output, std::size_t i) {
  auto lead = static_cast<unsigned char>(output[i]);
  // Continuation bytes (0x80 to 0xBF), the overlong leads 0xC0 and 0xC1, and leads past U+10FFFF
  // give 0.
  std::size_t length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
  // A character cut off by the end of output counts as none, which also keeps the loop below in
  // bounds.
  if (length == 0 || i + length > output.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(output[i + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

void expect_only_sgr(const std::string& output) {
  for (std::size_t i = 0; i < output.size(); ++i) {
    auto byte = static_cast<unsigned char>(output[i]);
    if (byte == 0x1B) {
      std::size_t end = i + 1;
      ASSERT_TRUE(end < output.size() && output[end] == '[') << "at " << i;
      ++end;
      while (end < output.size() &&
             (std::isdigit(static_cast<unsigned char>(output[end])) || output[end] == ';')) {
        ++end;
      }
      ASSERT_TRUE(end < output.size() && output[end] == 'm')
          << "a sequence other than SGR at " << i << ": " << output.substr(i, 12);
      // Rests on the 'm' because the loop adds one: for "\x1b[0m" at 0, i becomes 3 and the scan
      // resumes at 4.
      i = end;
    } else if (byte < 0x20 || byte == 0x7F) {
      ASSERT_TRUE(byte == '\r' || byte == '\n') << "control byte " << int{byte} << " at " << i;
    } else if (byte >= 0x80) {
      std::size_t length = utf8_length(output, i);
      ASSERT_NE(length, 0u) << "a byte " << int{byte} << " that is not UTF-8 at " << i;
      // In bounds, as a nonzero length here is at least 2.
      auto next = static_cast<unsigned char>(output[i + 1]);
      ASSERT_FALSE(byte == 0xC2 && next >= 0x80 && next <= 0x9F) << "a C1 control at " << i;
      i += length - 1;
    }
  }
}

}  // namespace quimbelo::testing
