/*
 * Joins three positioned texts into one record of bounded length and computes how far they would
 * overshoot it.
 */
#include "screen/text_record.h"

namespace quimbelo {

BoundedString text_record(const EntryLayout& layout, int first, TextView ending) {
  const int room = kTextMaximum - ending.length;
  BoundedString record{};
  for (int k = first; k < first + kTextsPerRecord; ++k) {
    // With kScreenFileEnd (14 bytes) room is 241; after two positioned texts of 96 bytes, 49 are
    // left for a third of 97.
    const int left = room - record.length;
    if (layout.prefix_lengths[k] > left) break;
    const BoundedString& text = layout.entry_texts[k];
    const int taken = text.length < left ? text.length : left;
    record = concat_text({record, TextView(text.bytes, taken)});
  }
  return concat_text({record, ending});
}

int text_record_excess(const EntryLayout& layout, int first, TextView ending) {
  int needed = ending.length;
  for (int k = first; k < first + kTextsPerRecord; ++k) needed += layout.entry_texts[k].length;
  // Those same texts need 14 + 96 + 96 + 97 = 303 bytes, an excess of 48.
  return needed - kTextMaximum;
}

}  // namespace quimbelo
