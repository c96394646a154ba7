/*
 * Builds the screen file's records in memory in the order of writing, so that write_screen_file
 * only has to write them out one by one.
 */
#include "screen/screen_records.h"

#include "screen/entry_layout.h"
#include "screen/screen_frame.h"
#include "screen/text_record.h"

namespace quimbelo {

namespace {

void add(ScreenRecords& records, int number, const BoundedString& bytes) {
  // Slot and number part ways without the RETURN marker: record 17 then lands in slot 15, not 16.
  records.records[records.count++] = ScreenRecord{number, bytes};
}

}  // namespace

void build_screen_records(const ScreenContent& content, EntryLayout& layout,
                          ScreenRecords& records) {
  records.count = 0;
  for (int record = 1; record <= kFrameRecordCount; ++record) {
    add(records, record, frame_record(record));
  }
  add(records, 15, concat_text({"\x1b[5;23H\x1b[30;47m", content.title}));
  if (content.return_marker == 1) {
    add(records, 16, concat_text({"\x1b[15;62H\x1b[30;47m\xddRETURN\xde"}));
  }
  // Has to come before text_record, which takes the positioned texts from layout.
  layout_entry(content.entry_line, content.color_code, layout);
  add(records, kFirstTextRecord, text_record(layout, 0, ""));
  add(records, kFirstTextRecord + 1, text_record(layout, kTextsPerRecord, kScreenFileEnd));
}

}  // namespace quimbelo
