#include "screen/write_screen_file.h"

#include "run/check_io.h"
#include "run/check_locations.h"
#include "screen/entry_layout.h"
#include "screen/screen_frame.h"
#include "text/statements.h"

namespace quimbelo {

namespace {

bool write_record(ProgramState& state, TextView record, int number) {
  return check_io(state, write_line(state.screen_file, record),
                  static_cast<uint16_t>(kCheckScreenRecord + number));
}

}  // namespace

bool write_screen_file(ProgramState& state) {
  TextFile& file = state.screen_file;
  assign_file(file, state.output_path);
  // A reader of the path sees the previous file or the complete new one, never a part.
  if (!check_io(state, open_for_replacing(file, *state.env, Replacement::quick),
                kCheckScreenCreate)) {
    return false;
  }
  for (int record = 1; record <= kFrameRecordCount; ++record) {
    if (!write_record(state, frame_record(record), record)) return false;
  }
  if (!write_record(state, concat_text({"\x1b[5;23H\x1b[30;47m", state.title}), 15)) return false;
  if (state.settings.return_marker == 1 &&
      !write_record(state, "\x1b[15;62H\x1b[30;47m\xddRETURN\xde", 16)) {
    return false;
  }
  EntryLayout& layout = state.layout;
  layout_entry(state.entry_line, state.settings.color_code, layout);
  const BoundedString* t = layout.entry_texts;
  if (!write_record(state, concat_text({t[0], t[1], t[2]}), 17)) return false;
  if (!write_record(state, concat_text({t[3], t[4], t[5], "\x1b[17;1H\x1b[0;0m\x01"}), 18)) {
    return false;
  }
  return check_io(state, close_file(file), kCheckScreenClose);
}

}  // namespace quimbelo
