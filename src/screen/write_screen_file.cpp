#include "screen/write_screen_file.h"

#include "screen/check_locations.h"
#include "text/statements.h"

namespace quimbelo {

bool write_screen_file(TextFile& file, Env& env, TextView output_path, const ScreenContent& content,
                       EntryLayout& layout, RunStop& stop) {
  ScreenRecords records{};
  build_screen_records(content, layout, records);
  assign_file(file, output_path);
  // A reader of the path sees the previous file or the complete new one, never a part.
  if (!check_io(stop, open_for_replacing(file, env, Replacement::quick), kCheckScreenCreate)) {
    return false;
  }
  for (int i = 0; i < records.count; ++i) {
    const ScreenRecord& record = records.records[i];
    if (!check_io(stop, write_line(file, record.bytes),
                  static_cast<uint16_t>(kCheckScreenRecord + record.number))) {
      return false;
    }
  }
  return check_io(stop, close_file(file), kCheckScreenClose);
}

}  // namespace quimbelo
