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
  state.entry_count = 0;
  while (state.entry_count < kEntryCountMaximum) {
    bool ended = false;
    if (!check_io(state, at_end(file, &ended), kCheckCountAtEnd)) return false;
    if (ended) break;
    // Passed over as read_line would read it; only whether it was empty counts.
    bool empty = false;
    if (!check_io(state, pass_line(file, &empty), kCheckCountRead)) return false;
    if (empty) break;  // the first empty line ends the list
    ++state.entry_count;
  }
  return check_io(state, close_file(file), kCheckCountClose);
}

bool read_chosen_entry(ProgramState& state) {
  TextFile& file = state.work_file;
  assign_file(file, kEntryListName);
  if (!check_io(state, open_for_reading(file, *state.env), kCheckEntryOpen)) return false;
  for (int line = 1; line <= state.chosen_index; ++line) {
    // The lines before the chosen one are passed over as read_line would read them.
    int error = line < state.chosen_index ? skip_line(file) : read_line(file, state.entry_line);
    if (!check_io(state, error, kCheckEntryRead)) return false;
  }
  return check_io(state, close_file(file), kCheckEntryClose);
}

}  // namespace quimbelo
