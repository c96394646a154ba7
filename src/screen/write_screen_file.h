#pragma once
// The screen file at output_path (standard output when it is empty), record by record.

#include "platform/env.h"
#include "screen/screen_records.h"
#include "text/check_io.h"
#include "text/text_file.h"

namespace quimbelo {

// Writes the records of content through screen_file; layout receives the entry's texts. A
// failed check is kept in stop and gives false.
[[nodiscard]] bool write_screen_file(TextFile& screen_file, Env& env, TextView output_path,
                                     const ScreenContent& content, EntryLayout& layout,
                                     RunStop& stop);

}  // namespace quimbelo
