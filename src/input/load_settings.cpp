#include "input/load_settings.h"

#include "input/check_locations.h"
#include "input/environment_value.h"
#include "input/random_choice.h"
#include "platform/error_numbers.h"
#include "text/statements.h"

namespace quimbelo {

namespace {

// The new bytes replace the file only once all of them are on disk, so a failure or a kill on
// the way leaves the previous settings intact; the same bytes leave the file untouched, and so
// does a change made to it since it was read.
bool write_settings_back(TextFile& file, Env& env, Settings& s, int16_t entry_count,
                         int16_t& chosen_index, RunStop& stop) {
  if (!check_io(stop, open_for_replacing(file, env, Replacement::durable), kCheckSettingsCreate))
    return false;
  if (!check_io(stop, write_line(file, s.title_name), kCheckSettingsWriteTitleName)) return false;
  if (!check_io(stop, write_line(file, s.color_code), kCheckSettingsWriteColorCode)) return false;
  chosen_index = choose_entry(env, entry_count);
  if (!check_io(stop, write_integer_line(file, s.return_marker), kCheckSettingsWriteReturnMarker)) {
    return false;
  }
  if (!check_io(stop, write_line(file, s.output_name), kCheckSettingsWriteOutputName)) {
    return false;
  }
  if (!check_io(stop, write_line(file, s.output_dir), kCheckSettingsWriteOutputDir)) return false;
  // A file changed since it was read (an edit, another run) keeps the change; the run goes on
  // with the values it read.
  ErrorNumber error = close_file(file);
  s.write_back_left_alone = error == kLeftAsChanged;
  return check_io(stop, s.write_back_left_alone ? kOk : error, kCheckSettingsCloseWrite);
}

}  // namespace

bool read_settings(TextFile& file, Env& env, Settings& s, RunStop& stop, TokenPlace* number_place) {
  assign_file(file, kSettingsName);
  if (!check_io(stop, open_for_reading(file, env), kCheckSettingsOpen)) return false;
  if (!check_io(stop, read_line(file, s.title_name), kCheckSettingsReadTitleName)) return false;
  if (!check_io(stop, read_line(file, s.color_code), kCheckSettingsReadColorCode)) return false;
  int32_t marker = 0;
  if (!check_io(stop, read_integer_line(file, &marker, number_place),
                kCheckSettingsReadReturnMarker)) {
    return false;
  }
  s.return_marker = static_cast<int16_t>(marker);  // the low 16 bits: 65537 gives 1
  if (!check_io(stop, read_line(file, s.output_name), kCheckSettingsReadOutputName)) {
    return false;
  }
  if (!check_io(stop, read_line(file, s.output_dir), kCheckSettingsReadOutputDir)) return false;
  return check_io(stop, close_file(file), kCheckSettingsCloseRead);
}

void derive_settings(Env& env, Settings& s) {
  s.title = concat_text({"Dein pers\x94nliches ", s.title_name, "-Quimbelo:"});
  s.output_path = concat_text({environment_value(env, "RA"), s.output_dir, s.output_name});
}

bool load_settings(TextFile& work_file, Env& env, int16_t entry_count, Settings& settings,
                   int16_t& chosen_index, RunStop& stop, TokenPlace* number_place) {
  if (!read_settings(work_file, env, settings, stop, number_place) ||
      !write_settings_back(work_file, env, settings, entry_count, chosen_index, stop)) {
    return false;
  }
  derive_settings(env, settings);
  return true;
}

}  // namespace quimbelo
