#include "input/entry_list.h"

#include "run/check_io.h"
#include "run/check_locations.h"
#include "text/statements.h"

namespace quimbelo {

namespace {

const TextView kEntryListName = "QUIMBELO.TX";

}  // namespace

bool count_entries(ProgramState& state) {
  TextFile& file = state.work_file;
  assign_file(file, kEntryListName);
  if (!check_io(state, open_for_reading(file, *state.env), kCheckCountOpen)) return false;
  // The first empty line ends the list.
  int error = count_lines(file, kEntryCountMaximum, &state.entry_count);
  if (!check_io(state, error, kCheckCountRead)) return false;
  return check_io(state, close_file(file), kCheckCountClose);
}

bool read_chosen_entry(ProgramState& state) {
  TextFile& file = state.work_file;
  assign_file(file, kEntryListName);
  if (!check_io(state, open_for_reading(file, *state.env), kCheckEntryOpen)) return false;
  int error = read_numbered_line(file, state.chosen_index, state.entry_line);
  if (!check_io(state, error, kCheckEntryRead)) return false;
  return check_io(state, close_file(file), kCheckEntryClose);
}

}  // namespace quimbelo
