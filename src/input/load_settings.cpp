#include "input/load_settings.h"

#include "input/environment_value.h"
#include "input/random_choice.h"
#include "run/check_io.h"
#include "run/check_locations.h"
#include "text/statements.h"

namespace quimbelo {

namespace {

const TextView kSettingsName = "QUIMBELO.CFG";

bool read_settings(ProgramState& state) {
  TextFile& file = state.work_file;
  Settings& s = state.settings;
  assign_file(file, kSettingsName);
  if (!check_io(state, open_for_reading(file, *state.env), kCheckSettingsOpen)) return false;
  if (!check_io(state, read_line(file, s.title_name), kCheckSettingsReadTitleName)) return false;
  if (!check_io(state, read_line(file, s.color_code), kCheckSettingsReadColorCode)) return false;
  int32_t marker = 0;
  if (!check_io(state, read_integer_line(file, &marker), kCheckSettingsReadReturnMarker)) {
    return false;
  }
  s.return_marker = static_cast<int16_t>(marker);  // the low 16 bits: 65537 gives 1
  if (!check_io(state, read_line(file, s.output_name), kCheckSettingsReadOutputName)) {
    return false;
  }
  if (!check_io(state, read_line(file, s.output_dir), kCheckSettingsReadOutputDir)) return false;
  return check_io(state, close_file(file), kCheckSettingsCloseRead);
}

// The new bytes replace the file only once all of them are on disk, so a failure or a kill on
// the way leaves the previous settings intact; the same bytes leave the file untouched.
bool write_settings_back(ProgramState& state) {
  TextFile& file = state.work_file;
  const Settings& s = state.settings;
  if (!check_io(state, open_for_replacing(file, *state.env, Replacement::durable),
                kCheckSettingsCreate))
    return false;
  if (!check_io(state, write_line(file, s.title_name), kCheckSettingsWriteTitleName)) {
    return false;
  }
  if (!check_io(state, write_line(file, s.color_code), kCheckSettingsWriteColorCode)) {
    return false;
  }
  choose_entry(state);
  if (!check_io(state, write_integer_line(file, s.return_marker),
                kCheckSettingsWriteReturnMarker)) {
    return false;
  }
  if (!check_io(state, write_line(file, s.output_name), kCheckSettingsWriteOutputName)) {
    return false;
  }
  if (!check_io(state, write_line(file, s.output_dir), kCheckSettingsWriteOutputDir)) {
    return false;
  }
  return check_io(state, close_file(file), kCheckSettingsCloseWrite);
}

}  // namespace

bool load_settings(ProgramState& state) {
  if (!read_settings(state) || !write_settings_back(state)) return false;
  const Settings& s = state.settings;
  state.title = concat_text({"Dein pers\x94nliches ", s.title_name, "-Quimbelo:"});
  state.output_path =
      concat_text({environment_value(*state.env, "RA"), s.output_dir, s.output_name});
  return true;
}

}  // namespace quimbelo
