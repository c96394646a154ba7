/*
 * Each function makes one pass over the list: it assigns the name, opens, scans and closes the
 * caller's work file, and the first step that check_io rejects ends the pass with false.
 */
#include "input/entry_list.h"

#include "input/check_locations.h"
#include "text/statements.h"

namespace quimbelo {

bool count_entries(TextFile& file, Env& env, int16_t& entry_count, RunStop& stop) {
  assign_file(file, kEntryListName);
  if (!check_io(stop, open_for_reading(file, env), kCheckCountOpen)) return false;
  // The first empty line ends the list.
  ErrorNumber error = count_lines(file, kEntryCountMaximum, &entry_count);
  if (!check_io(stop, error, kCheckCountRead)) return false;
  return check_io(stop, close_file(file), kCheckCountClose);
}

bool read_chosen_entry(TextFile& file, Env& env, int16_t chosen_index, BoundedString& entry_line,
                       RunStop& stop) {
  assign_file(file, kEntryListName);
  if (!check_io(stop, open_for_reading(file, env), kCheckEntryOpen)) return false;
  // draw_index gives 1 to the count, so for three entries the number asked for is 1, 2 or 3.
  ErrorNumber error = read_numbered_line(file, chosen_index, entry_line);
  if (!check_io(stop, error, kCheckEntryRead)) return false;
  return check_io(stop, close_file(file), kCheckEntryClose);
}

}  // namespace quimbelo
