#pragma once
// The lines of QUIMBELO.CFG as the run's line reading splits them, measured, for the findings
// that name a line. The first few are kept; the rest are only counted.

#include <cstdint>

#include "check/check_env.h"
#include "check/measured_line.h"
#include "text/check_io.h"
#include "text/text_file.h"

namespace quimbelo {

inline constexpr int kConfigLinesKept = 16;

struct ConfigLines {
  MeasuredLine kept[kConfigLinesKept];
  int count;           // all lines of the data
  int last_non_empty;  // the number of the last line that holds a byte, 0 when none does
  int64_t data_end;    // the offset where the data ended
  int64_t size;        // the file's size: beyond data_end there is a Ctrl-Z
};

// Line number (1-based) of lines, which must be one of those kept.
inline const MeasuredLine& config_line(const ConfigLines& lines, int number) {
  return lines.kept[number - 1];
}

// Reads every line of QUIMBELO.CFG through file. A failed check is kept in stop and gives false.
[[nodiscard]] bool read_config_lines(TextFile& file, CheckEnv& env, ConfigLines& lines,
                                     RunStop& stop);

}  // namespace quimbelo
