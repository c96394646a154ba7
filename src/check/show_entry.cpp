/*
 * Writes one entry's screen file by taking the run's steps in a fixed order: count the list, read
 * and derive the settings, fetch the entry line, write. The state s carries each result to the
 * next step and holds the error in stop. The first step that fails prints its message and ends the
 * function.
 */
#include "check/show_entry.h"

#include "check/diagnostic.h"
#include "check/findings.h"
#include "input/entry_list.h"
#include "input/load_settings.h"
#include "platform/error_numbers.h"
#include "screen/write_screen_file.h"

namespace quimbelo {

int show_entry(AuditState& s, AuditEnv& env, int16_t entry, ScreenOutput output) {
  if (!count_entries(s.work_file, env, s.entry_count, s.stop)) {
    print_failure(env, kListFile, s.stop);
    return 2;
  }
  if (entry > s.entry_count) {
    print_diagnostic(env, "--show %d: %s has %d entr%s", entry, kListFile, s.entry_count,
                     s.entry_count == 1 ? "y" : "ies");
    return 2;
  }
  if (!read_settings(s.work_file, env, s.settings, s.stop)) {
    // The file could be read here and only its number is bad, which stops the run itself, so the
    // status is 1 and not 2.
    if (s.stop.error == kErrorInvalidNumber) {
      print_diagnostic(env,
                       "%s: line 3 is not a number, so a run stops with status 106 before "
                       "it writes a screen file",
                       kSettingsFile);
      return 1;
    }
    print_failure(env, kSettingsFile, s.stop);
    return 2;
  }
  derive_settings(env, s.settings);
  if (!read_chosen_entry(s.work_file, env, entry, s.entry_line, s.stop)) {
    print_failure(env, kListFile, s.stop);
    return 2;
  }
  const ScreenContent content{s.settings.title, s.settings.return_marker, s.entry_line,
                              s.settings.color_code};
  env.set_screen_output(output);
  // The empty name is standard output, as for a run whose output path is empty.
  if (!write_screen_file(s.screen_file, env, "", content, s.entry.layout, s.stop)) {
    print_failure(env, "standard output", s.stop);
    return 2;
  }
  return 0;
}

}  // namespace quimbelo
