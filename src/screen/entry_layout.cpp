#include "screen/entry_layout.h"

namespace quimbelo {

namespace {

constexpr int16_t kWindow = 80;
constexpr int kCenterColumn = 39;

// The at most 80 bytes that begin two bytes after position p.
BoundedString window_after(TextView line, int p) {
  return copy_sub(line, static_cast<int16_t>(p + 2), kWindow);
}

// The bytes of text before its first "$"; empty when it holds none.
BoundedString before_dollar(TextView text) {
  return copy_sub(text, 1, static_cast<int16_t>(find_sub("$", text) - 1));
}

void cut_texts(TextView line, BoundedString (&texts)[kEntryTextCount]) {
  static const TextView kMarkers[] = {"$2", "$3", "$4", "$5", "$6"};
  assign_text(texts[0], before_dollar(line));
  for (int k = 2; k <= 5; ++k) {
    BoundedString window = window_after(line, find_sub(kMarkers[k - 2], line));
    assign_text(texts[k - 1], before_dollar(window));
  }
  assign_text(texts[5], window_after(line, find_sub(kMarkers[4], line)));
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

void layout_entry(TextView entry_line, TextView color_code, EntryLayout& layout) {
  static const TextView kRowPrefixes[] = {"\x1b[7;",  "\x1b[8;",  "\x1b[9;",
                                          "\x1b[10;", "\x1b[11;", "\x1b[12;"};
  cut_texts(entry_line, layout.entry_texts);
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
