#include "screen/entry_layout.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quimbelo {

namespace {

// The at most 80 bytes that begin two bytes after position p (0 or more), as view_sub(line,
// p + 2, 80) gives them.
TextView window_after(TextView line, int p) {
  int after = line.length - (p + 1);  // the bytes from position p + 2 on
  if (after <= 0) return TextView(line.bytes, 0);
  return TextView(line.bytes + p + 1, after < kTextWindow ? after : kTextWindow);
}

// Text k of 2 to 5, whose window starts after marker (0 when it is missing): the bytes of the
// window before the "$" at dollar; empty when there is none or the window ends before it.
TextView before_dollar(TextView line, int marker, int dollar) {
  TextView window = window_after(line, marker);
  int before = dollar - (marker + 2);
  if (dollar == 0 || before >= window.length) return TextView(window.bytes, 0);
  return TextView(window.bytes, before);
}

// The position of the first "$" after the line's first byte, 0 when there is none; the text of a
// missing marker is cut from position 2 on.
int dollar_after_first_byte(TextView line, int first_dollar) {
  if (first_dollar != 1) return first_dollar;
  if (line.length < 2) return 0;
  const void* next = std::memchr(line.bytes + 1, '$', static_cast<std::size_t>(line.length - 1));
  return next == nullptr ? 0 : static_cast<int>(static_cast<const uint8_t*>(next) - line.bytes) + 1;
}

// The "$" among kDollarScanBytes bytes, as the bits of a mask: bit n for bytes[n]. The search
// of a line takes them 16 at a time, so that one "$" after another costs no new search each.
constexpr int kDollarScanBytes = 16;
#if defined(__SSE2__)
unsigned dollars_among(const uint8_t* bytes) {
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('$'))));
}
#else
unsigned dollars_among(const uint8_t* bytes) {
  unsigned mask = 0;
  for (int n = 0; n < kDollarScanBytes; ++n) mask |= (bytes[n] == '$' ? 1u : 0u) << n;
  return mask;
}
#endif

// The "$" at offset i of line, the next in the line's order: the first, a marker's first
// occurrence, or the "$" that ends the text of the marker before it (waiting).
void meet_dollar(TextView line, int i, MarkerPositions& found, int& waiting) {
  int position = i + 1;
  if (found.dollar_count++ == 0) found.first_dollar = position;
  if (waiting != 0) found.next_dollar[waiting] = position;
  waiting = 0;
  int k = i + 1 < line.length ? line.bytes[i + 1] - '0' : 0;
  if (k >= 2 && k <= kEntryTextCount && found.marker[k] == 0) {
    found.marker[k] = position;
    waiting = k;
  }
}

// The column that centres a text on column 39. A text too long for that starts in column 1:
// a minus sign would make the cursor sequence one that terminals drop.
int start_column(int16_t half_length) {
  int column = kCenterColumn - half_length;
  return column < 0 ? 1 : column;
}

void choose_color(TextView color_code, BoundedString& color_sgr) {
  static const TextView kCodes[] = {"1", "2", "3", "4"};
  static const TextView kSgr[] = {"0;31", "0;34", "0;30", "1;37"};
  for (int i = 0; i < 4; ++i) {
    if (text_equals(color_code, kCodes[i])) assign_text(color_sgr, kSgr[i]);
  }
}

}  // namespace

int text_start_column(int length) {
  return start_column(static_cast<int16_t>(length / 2));
}

MarkerPositions find_markers(TextView line) {
  // One pass over the "$" of the line gives what find_sub would give for "$" and each marker,
  // and for the "$" that ends each text.
  MarkerPositions found{};
  int waiting = 0;  // a marker that stood at the last "$": the next one ends its text
  int i = 0;
  for (; line.length - i >= kDollarScanBytes; i += kDollarScanBytes) {
    for (unsigned dollars = dollars_among(line.bytes + i); dollars != 0; dollars &= dollars - 1) {
      meet_dollar(line, i + std::countr_zero(dollars), found, waiting);
    }
  }
  for (; i < line.length; ++i) {
    if (line.bytes[i] == '$') meet_dollar(line, i, found, waiting);
  }
  int after_first = -1;  // not looked for while every marker stands
  for (int k = 2; k <= kEntryTextCount; ++k) {
    if (found.marker[k] != 0) continue;
    if (after_first < 0) after_first = dollar_after_first_byte(line, found.first_dollar);
    found.next_dollar[k] = after_first;
  }
  return found;
}

void cut_entry_texts(TextView line, const MarkerPositions& found,
                     TextView (&texts)[kEntryTextCount]) {
  // Text 1: the bytes before the first "$"; none in a line without one.
  texts[0] = TextView(line.bytes, found.first_dollar > 0 ? found.first_dollar - 1 : 0);
  for (int k = 2; k <= 5; ++k) {
    texts[k - 1] = before_dollar(line, found.marker[k], found.next_dollar[k]);
  }
  texts[5] = window_after(line, found.marker[6]);
}

MarkerPositions cut_entry_line(TextView line, BoundedString (&texts)[kEntryTextCount]) {
  const MarkerPositions found = find_markers(line);
  TextView views[kEntryTextCount];
  cut_entry_texts(line, found, views);
  for (int k = 0; k < kEntryTextCount; ++k) assign_text(texts[k], views[k]);
  return found;
}

void layout_entry(TextView entry_line, TextView color_code, EntryLayout& layout) {
  static const TextView kRowPrefixes[] = {"\x1b[7;",  "\x1b[8;",  "\x1b[9;",
                                          "\x1b[10;", "\x1b[11;", "\x1b[12;"};
  cut_entry_line(entry_line, layout.entry_texts);
  for (int k = 0; k < kEntryTextCount; ++k) {
    layout.half_lengths[k] = static_cast<int16_t>(layout.entry_texts[k].length / 2);
  }
  for (int k = 0; k < kEntryTextCount; ++k) {
    integer_to_text(start_column(layout.half_lengths[k]), 0, layout.column_texts[k]);
  }
  choose_color(color_code, layout.color_sgr);
  for (int k = 0; k < kEntryTextCount; ++k) {
    BoundedString prefix =
        concat_text({kRowPrefixes[k], layout.column_texts[k], "H\x1b[", layout.color_sgr, ";47m"});
    layout.prefix_lengths[k] = prefix.length;
    BoundedString& text = layout.entry_texts[k];
    text = concat_text({prefix, text});
  }
}

}  // namespace quimbelo
