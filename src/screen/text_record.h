#pragma once
// The records that carry the entry's positioned texts, three texts in each.

#include "screen/entry_texts.h"

namespace quimbelo {

inline constexpr int kTextsPerRecord = 3;
// The number of the record with texts 1 to 3; the next one holds texts 4 to 6 and ends the file.
inline constexpr int kFirstTextRecord = 17;

// The three positioned texts of layout from index first on, one after the other, then ending,
// in at most 255 bytes. ending always stands whole, and the cursor and colour sequence in front
// of a text is never cut: the text that meets the limit keeps as many of its own bytes as fit,
// and a text whose sequence no longer fits is left out together with the texts after it.
BoundedString text_record(const EntryLayout& layout, int first, TextView ending);

// What ends the screen file, after texts 4 to 6 in its last record: the cursor to row 17,
// the default colours and the byte 0x01.
inline const TextView kScreenFileEnd = "\x1b[17;1H\x1b[0;0m\x01";

// How many bytes the positioned texts of layout from index first on and ending need beyond
// the 255 of a record: 0 or less when text_record keeps them whole.
int text_record_excess(const EntryLayout& layout, int first, TextView ending);

}  // namespace quimbelo
