// Arbitrary bytes as the screen file on quimbelo-show's standard input, shown in both modes.
// Whatever they hold, the output is only UTF-8 glyphs (no control, C0 or C1), SGR sequences,
// CR and LF, after the clearing of the default mode; the status is 0 or, for an input beyond
// the bound, 2 with nothing written.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "show/show_screen.h"
#include "support/memory_env.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& output, std::size_t at) {
  std::fprintf(stderr, "%s at byte %zu of %zu\n", what, at, output.size());
  std::abort();
}

// The length of the UTF-8 character at output[at] whose code point is a glyph; fails on
// anything else.
std::size_t glyph_length(const std::string& output, std::size_t at) {
  auto lead = static_cast<unsigned char>(output[at]);
  std::size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
  if (length == 0 || at + length > output.size()) fail("a byte that is not UTF-8", output, at);
  uint32_t code = lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) {
    auto next = static_cast<unsigned char>(output[at + k]);
    if ((next & 0xC0) != 0x80) fail("a broken UTF-8 character", output, at);
    code = code << 6 | (next & 0x3F);
  }
  static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length]) fail("an over-long UTF-8 character", output, at);
  if (code < 0xA0) fail("a C1 control in UTF-8", output, at);
  if ((code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) fail("no character", output, at);
  return length;
}

void expect_only_glyphs_and_sgr(const std::string& output, std::size_t from) {
  for (std::size_t at = from; at < output.size();) {
    auto byte = static_cast<unsigned char>(output[at]);
    if (byte == 0x1B) {
      std::size_t end = at + 1;
      if (end >= output.size() || output[end] != '[') fail("an escape other than CSI", output, at);
      ++end;
      while (end < output.size() &&
             ((output[end] >= '0' && output[end] <= '9') || output[end] == ';')) {
        ++end;
      }
      if (end >= output.size() || output[end] != 'm') fail("a sequence other than SGR", output, at);
      at = end + 1;
    } else if (byte == '\r' || byte == '\n' || (byte >= 0x20 && byte < 0x7F)) {
      ++at;
    } else if (byte >= 0x80) {
      at += glyph_length(output, at);
    } else {
      fail("a control byte", output, at);
    }
  }
}

void show_in(quimbelo::ShowMode mode, const uint8_t* data, std::size_t size) {
  static quimbelo::ShowState state;
  quimbelo::testing::MemoryEnv env;
  env.standard_input.assign(reinterpret_cast<const char*>(data), size);
  const quimbelo::ShowOptions options{mode, nullptr, nullptr, nullptr};
  state.output.used = 0;
  state.output.error = 0;
  int status = quimbelo::show_screen(state, env, options);
  const std::string& output = env.standard_output;
  if (size > quimbelo::kScreenFileMaximum) {
    if (status != 2 || !output.empty()) fail("an input beyond the bound was shown", output, 0);
    return;
  }
  if (status != 0) fail("the input was not shown", output, 0);
  std::size_t from = 0;
  if (mode == quimbelo::ShowMode::screen) {
    const std::string clear = "\x1b[0m\x1b[H\x1b[2J";
    if (output.compare(0, clear.size(), clear) != 0) fail("no clearing first", output, 0);
    from = clear.size();
  }
  expect_only_glyphs_and_sgr(output, from);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  show_in(quimbelo::ShowMode::inline_rows, data, size);
  show_in(quimbelo::ShowMode::screen, data, size);
  return 0;
}
