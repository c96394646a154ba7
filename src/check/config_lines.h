#pragma once
// The lines of QUIMBELO.CFG as the run's line reading splits them, with where each stood and
// how it ended, for the findings that name a line. The first few are kept; the rest are only
// counted. The run reads only some of them, and those in pieces: this reading is the one that
// sees every line whole.

#include <cstdint>

#include "check/held_file_env.h"
#include "text/bounded_string.h"
#include "text/check_io.h"
#include "text/text_file.h"

namespace quimbelo {

inline constexpr int kConfigLinesKept = 16;

struct ConfigLine {
  BoundedString content;  // what read_line gives: at most the first 255 bytes
  LinePlace place;
};

struct ConfigLines {
  ConfigLine kept[kConfigLinesKept];
  int count;           // all lines of the data
  int last_non_empty;  // the number of the last line that holds a byte, 0 when none does
  int number_line;     // the line that holds the token the run reads as the number, 0 for none
  // The two lines after the number's line, which the run reads as text: kept here too, since
  // any number of empty lines may stand before the number.
  LinePlace after_number[2];
  LineEnd last_end;  // how the last line ended: none when a Ctrl-Z or the end stands in it
  int64_t data_end;  // the offset where the data ended
  int64_t size;      // the file's size: beyond data_end there is a Ctrl-Z
};

// Line number (1-based) of lines, which must be one of those kept.
inline const ConfigLine& config_line(const ConfigLines& lines, int number) {
  return lines.kept[number - 1];
}

// Whether the run reads line number with read_line, which keeps its first 255 bytes: lines 1
// and 2 and the two after the number's line. The lines up to the number are passed over as
// blanks, and the rest of the number's line is skipped.
inline bool read_as_text(const ConfigLines& lines, int number) {
  if (number <= 2) return true;
  return lines.number_line > 0 && number > lines.number_line && number <= lines.number_line + 2;
}

// Where line number stood and how it ended, for a line that is kept or that the run reads as
// text (read_as_text); nullptr for any other line.
inline const LinePlace* line_place(const ConfigLines& lines, int number) {
  if (number < 1 || number > lines.count) return nullptr;
  if (number <= kConfigLinesKept) return &config_line(lines, number).place;
  if (!read_as_text(lines, number)) return nullptr;
  return &lines.after_number[number - lines.number_line - 1];
}

// Reads every line of QUIMBELO.CFG through file; number is where the run's reading found the
// token of the number. A failed check is kept in stop and gives false.
[[nodiscard]] bool read_config_lines(TextFile& file, HeldFileEnv& env, const TokenPlace& number,
                                     ConfigLines& lines, RunStop& stop);

}  // namespace quimbelo
