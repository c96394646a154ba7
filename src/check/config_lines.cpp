/*
 * Walks the settings file once from start to end, numbering its lines so that findings can name
 * them. The token's place must come from an earlier reading, since it decides which two later
 * lines are recorded besides the first ones kept.
 */
#include "check/config_lines.h"

#include "input/check_locations.h"
#include "input/load_settings.h"
#include "text/statements.h"

namespace quimbelo {

bool read_config_lines(TextFile& file, HeldFileEnv& env, const TokenPlace& number,
                       ConfigLines& lines, RunStop& stop) {
  lines = ConfigLines{};
  assign_file(file, kSettingsName);
  if (!check_io(stop, open_for_reading(file, env), kCheckSettingsOpen)) return false;
  ConfigLine line{};
  for (;;) {
    bool ended = false;
    if (!check_io(stop, at_end(file, &ended), kCheckSettingsReadTitleName)) return false;
    if (ended) break;
    if (!check_io(stop, read_line(file, line.content, &line.place), kCheckSettingsReadTitleName)) {
      return false;
    }
    if (lines.count < kConfigLinesKept) lines.kept[lines.count] = line;
    ++lines.count;
    lines.last_end = line.place.end;
    if (lines.number_line > 0 && lines.count > lines.number_line &&
        lines.count <= lines.number_line + 2) {
      lines.after_number[lines.count - lines.number_line - 1] = line.place;
    }
    if (line.content.length > 0) lines.last_non_empty = lines.count;
    // A token holds no line end, so the line where it starts holds all of it.
    if (number.end > number.start && line.place.start <= number.start &&
        number.start < read_offset(file)) {
      // An empty token never gets here, which leaves number_line 0.
      lines.number_line = lines.count;
    }
  }
  lines.data_end = read_offset(file);
  lines.size = env.held_size();
  return check_io(stop, close_file(file), kCheckSettingsCloseRead);
}

}  // namespace quimbelo
