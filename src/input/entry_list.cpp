#include "input/entry_list.h"

#include "input/check_locations.h"
#include "text/statements.h"

namespace quimbelo {

bool count_entries(TextFile& file, Env& env, int16_t& entry_count, RunStop& stop) {
  assign_file(file, kEntryListName);
  if (!check_io(stop, open_for_reading(file, env), kCheckCountOpen)) return false;
  entry_count = 0;
  BoundedString line{};
  while (entry_count < kEntryCountMaximum) {
    bool ended = false;
    if (!check_io(stop, at_end(file, &ended), kCheckCountAtEnd)) return false;
    if (ended) break;
    if (!check_io(stop, read_line(file, line), kCheckCountRead)) return false;
    if (line.length == 0) break;  // the first empty line ends the list
    ++entry_count;
  }
  return check_io(stop, close_file(file), kCheckCountClose);
}

bool read_chosen_entry(TextFile& file, Env& env, int16_t chosen_index, BoundedString& entry_line,
                       RunStop& stop) {
  assign_file(file, kEntryListName);
  if (!check_io(stop, open_for_reading(file, env), kCheckEntryOpen)) return false;
  for (int line = 1; line <= chosen_index; ++line) {
    if (!check_io(stop, read_line(file, entry_line), kCheckEntryRead)) return false;
  }
  return check_io(stop, close_file(file), kCheckEntryClose);
}

}  // namespace quimbelo
