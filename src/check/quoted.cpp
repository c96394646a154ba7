/*
 * Turns bytes from the input files into quoted UTF-8 text in a fixed buffer returned by value. The
 * public functions choose a reading and go through quote, which keeps the start of a long text;
 * path_as_shown fills its own Writer to keep the end.
 */
#include "check/quoted.h"

#include <cstring>

#include "check/byte_look.h"

namespace quimbelo {

namespace {

enum class Reading : uint8_t { code_page, utf8, latin1 };

struct Writer {
  Quoted quoted;
  std::size_t used;

  // Checks no bounds: the callers stay within the buffer by quoting at most kQuotedBytesMaximum
  // source bytes.
  void put(const uint8_t* bytes, std::size_t count) {
    std::memcpy(quoted.text + used, bytes, count);
    used += count;
  }
  void put_glyph(uint8_t byte) {
    uint8_t glyph[kUtf8GlyphMaximum];
    put(glyph, static_cast<std::size_t>(glyph_utf8(byte, glyph)));
  }
  // Valid only for 0x80 to 0xFF, which take two bytes in UTF-8: 0xE9 becomes 0xC3 0xA9.
  void put_latin1(uint8_t byte) {
    uint8_t letter[2] = {static_cast<uint8_t>(0xC0 | byte >> 6),
                         static_cast<uint8_t>(0x80 | (byte & 0x3F))};
    put(letter, 2);
  }
};

Quoted quote(TextView bytes, Reading reading) {
  Writer w{{}, 0};
  int shown = bytes.length < kQuotedBytesMaximum ? bytes.length : kQuotedBytesMaximum;
  // Ends at the cut, so a sequence is measured only against bytes that will be quoted.
  TextView part(bytes.bytes, shown);
  w.put(reinterpret_cast<const uint8_t*>("\""), 1);
  for (int i = 0; i < shown;) {
    uint8_t b = part.bytes[i];
    int sequence = reading == Reading::utf8 && b >= 0x80 ? utf8_sequence_length(part, i) : 0;
    if (sequence > 0) {
      w.put(part.bytes + i, static_cast<std::size_t>(sequence));
      i += sequence;
      continue;
    }
    // 0x80 to 0x9F are control codes in Latin-1, so they go out as glyphs instead.
    if (reading == Reading::latin1 && b >= 0xA0) {
      w.put_latin1(b);
    } else {
      w.put_glyph(b);
    }
    ++i;
  }
  if (shown < bytes.length) w.put(reinterpret_cast<const uint8_t*>("..."), 3);
  w.put(reinterpret_cast<const uint8_t*>("\""), 2);  // with the NUL
  return w.quoted;
}

}  // namespace

Quoted as_shown(TextView bytes) {
  return quote(bytes, Reading::code_page);
}

Quoted path_as_shown(TextView bytes) {
  if (bytes.length <= kQuotedBytesMaximum) return as_shown(bytes);
  Writer w{{}, 0};
  w.put(reinterpret_cast<const uint8_t*>("\"..."), 4);
  // Of 60 bytes, those at offsets 12 to 59 are shown.
  for (int i = bytes.length - kQuotedBytesMaximum; i < bytes.length; ++i)
    w.put_glyph(bytes.bytes[i]);
  w.put(reinterpret_cast<const uint8_t*>("\""), 2);  // with the NUL
  return w.quoted;
}
Quoted as_utf8(TextView bytes) {
  return quote(bytes, Reading::utf8);
}
Quoted as_latin1(TextView bytes) {
  return quote(bytes, Reading::latin1);
}

}  // namespace quimbelo
