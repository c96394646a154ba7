#pragma once
// Bytes of a text that are code page 437 in name only: UTF-8 sequences or Latin-1 letters,
// which the screen shows as the wrong glyphs, and control bytes, which a display acts on.

#include "text/bounded_string.h"

namespace quimbelo {

enum class ForeignKind : uint8_t { utf8, latin1 };

// The first foreign byte of a text and the word it stands in (0-based, as offsets in the text).
struct ForeignBytes {
  ForeignKind kind;
  int position;
  int word_start;
  int word_length;
};

// True when every byte of text is printable ASCII or ESC, so no finding can come of it.
bool is_plain(TextView text);

// The length of the valid UTF-8 sequence of two to four bytes at offset i of text; 0 when none
// starts there.
int utf8_sequence_length(TextView text, int i);

// Finds the first UTF-8 sequence of the text, or else its first byte that reads as a letter in
// Latin-1 and as a symbol or box piece in code page 437, in a word: one or two Latin-1 letters
// between two ASCII letters. False when there is neither.
[[nodiscard]] bool find_foreign_bytes(TextView text, ForeignBytes& found);

// The offset of the first byte of the kind given, -1 when there is none: LF, or any other
// control byte (0x00 to 0x1F and 0x7F) but ESC, which the texts use for colours.
int find_line_feed(TextView text);
int find_other_control(TextView text);
// The same from offset from on, with the tab left out unless tab_too.
int find_control_from(TextView text, int from, bool tab_too);

}  // namespace quimbelo
