#include "platform/cp437_glyphs.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace quimbelo {
namespace {

std::string shown(uint8_t byte) {
  uint8_t out[kUtf8GlyphMaximum] = {};
  int n = console_utf8(byte, out);
  return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
}

// The one code point that bytes encode in UTF-8, or -1 when they are not exactly one
// well-formed, shortest-form scalar value.
long decode_one(const std::string& s) {
  if (s.empty()) return -1;
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  std::size_t length = b(0) < 0x80 ? 1 : (b(0) & 0xE0) == 0xC0 ? 2 : (b(0) & 0xF0) == 0xE0 ? 3 : 0;
  if (length == 0 || s.size() != length) return -1;
  long code = length == 1 ? b(0) : length == 2 ? (b(0) & 0x1F) : (b(0) & 0x0F);
  for (std::size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return -1;
    code = code << 6 | (b(i) & 0x3F);
  }
  if ((length == 2 && code < 0x80) || (length == 3 && code < 0x800)) return -1;  // overlong
  if (code >= 0xD800 && code <= 0xDFFF) return -1;
  return code;
}

// The UTF-8 characters of s, each as its own bytes.
std::vector<std::string> characters_of(const std::string& s) {
  std::vector<std::string> characters;
  for (char c : s) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) characters.emplace_back();
    characters.back().push_back(c);
  }
  return characters;
}

// byte as the C library's own code page 437 table turns it into UTF-8; empty when it cannot.
std::string converted_by_iconv(iconv_t to_utf8, uint8_t byte) {
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* in_next = in;
  char* out_next = out;
  std::size_t in_left = sizeof in;
  std::size_t out_left = sizeof out;
  if (iconv(to_utf8, &in_next, &in_left, &out_next, &out_left) == static_cast<std::size_t>(-1)) {
    return "";
  }
  return std::string(out, static_cast<std::size_t>(out_next - out));
}

TEST(Cp437Glyphs, TheUpperHalfMatchesTheCLibrarysTable) {
  iconv_t to_utf8 = iconv_open("UTF-8", "CP437");
  ASSERT_NE(to_utf8, reinterpret_cast<iconv_t>(-1)) << "the C library has no CP437 conversion";
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    std::string expected = converted_by_iconv(to_utf8, static_cast<uint8_t>(byte));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(shown(static_cast<uint8_t>(byte)), expected);
  }
  iconv_close(to_utf8);
}

TEST(Cp437Glyphs, TheControlBytesHaveTheirScreenGlyphs) {
  // What a code page 437 screen shows for 0x01 to 0x1F, in order; conversion tables give the
  // controls themselves here, so the chart is written out.
  const std::vector<std::string> glyphs = characters_of("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  ASSERT_EQ(glyphs.size(), 31u);
  for (int byte = 0x01; byte <= 0x1F; ++byte) {
    SCOPED_TRACE(byte);
    // BEL, BS, LF and CR are sent as controls, but have their glyphs all the same.
    EXPECT_EQ(cp437_glyph(static_cast<uint8_t>(byte)),
              decode_one(glyphs[static_cast<std::size_t>(byte - 1)]));
  }
  EXPECT_EQ(shown(0x7F), "⌂");
}

TEST(Cp437Glyphs, BytesShowAsTheirGlyphs) {
  struct Case {
    uint8_t byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0x1B, "\u2190"},  // ESC shows as an arrow and cannot start a sequence
      {0x94, "\u00F6"}, {0x01, "\u263A"}, {0xDB, "\u2588"}, {0x02, "\u263B"}, {0x84, "\u00E4"},
      {0x81, "\u00FC"}, {0x8E, "\u00C4"}, {0x99, "\u00D6"}, {0x9A, "\u00DC"}, {0xE1, "\u00DF"},
      {0x80, "\u00C7"}, {0x9E, "\u20A7"}, {0xB0, "\u2591"}, {0xB2, "\u2593"}, {0xC4, "\u2500"},
      {0xCD, "\u2550"}, {0xC9, "\u2554"}, {0xBB, "\u2557"}, {0xDF, "\u2580"}, {0xDC, "\u2584"},
      {0xF8, "\u00B0"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"}, {0x7F, "\u2302"}, {0x14, "\u00B6"},
      {0x15, "\u00A7"}, {0x00, " "},      {0x20, " "},      {0x41, "A"},      {0x7E, "~"},
      {0x24, "$"},      {0x9B, "\u00A2"},  // not the C1 control that starts a sequence
      {0x9D, "\u00A5"}, {0x8D, "\u00EC"}, {0x90, "\u00C9"}, {0x1A, "\u2192"}, {0x0C, "\u2640"},
      {0x09, "\u25CB"}, {0xBC, "\u255D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(shown(c.byte), c.utf8);
  }
}

TEST(Cp437Glyphs, BellBackspaceCarriageReturnAndLineFeedStayControls) {
  for (uint8_t byte : {uint8_t{0x07}, uint8_t{0x08}, uint8_t{0x0A}, uint8_t{0x0D}}) {
    SCOPED_TRACE(static_cast<int>(byte));
    EXPECT_EQ(shown(byte), std::string(1, static_cast<char>(byte)));
  }
}

TEST(Cp437Glyphs, GlyphUtf8ShowsTheControlsTooAndOtherwiseAsTheConsole) {
  auto glyph = [](uint8_t byte) {
    uint8_t out[kUtf8GlyphMaximum] = {};
    int n = glyph_utf8(byte, out);
    return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
  };
  EXPECT_EQ(glyph(0x07), "\u2022");
  EXPECT_EQ(glyph(0x08), "\u25D8");
  EXPECT_EQ(glyph(0x0A), "\u25D9");
  EXPECT_EQ(glyph(0x0D), "\u266A");
  for (int byte = 0; byte < 256; ++byte) {
    bool control_kept = byte == 0x07 || byte == 0x08 || byte == 0x0A || byte == 0x0D;
    if (control_kept) continue;
    EXPECT_EQ(glyph(static_cast<uint8_t>(byte)), shown(static_cast<uint8_t>(byte))) << byte;
  }
}

TEST(Cp437Glyphs, EveryByteIsOneValidCharacterThatCannotDriveTheTerminal) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    std::string out = shown(static_cast<uint8_t>(byte));
    long code = decode_one(out);
    ASSERT_GE(code, 0) << "not one UTF-8 character";
    bool control_kept = byte == 0x07 || byte == 0x08 || byte == 0x0A || byte == 0x0D;
    if (control_kept) continue;
    EXPECT_EQ(code, cp437_glyph(static_cast<uint8_t>(byte)));
    // No C0 control, no DEL, no C1 control.
    EXPECT_GE(code, 0x20);
    EXPECT_NE(code, 0x7F);
    EXPECT_FALSE(code >= 0x80 && code <= 0x9F);
    for (char c : out) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
  }
}

TEST(Cp437Glyphs, EachByteHasItsOwnGlyph) {
  // Only NUL shares its glyph, the blank, with 0x20.
  std::set<uint16_t> glyphs;
  for (int byte = 1; byte < 256; ++byte) glyphs.insert(cp437_glyph(static_cast<uint8_t>(byte)));
  EXPECT_EQ(glyphs.size(), 255u);
  EXPECT_EQ(cp437_glyph(0x00), 0x0020);
  for (int byte = 0x20; byte < 0x7F; ++byte)
    EXPECT_EQ(cp437_glyph(static_cast<uint8_t>(byte)), byte);
}

}  // namespace
}  // namespace quimbelo
