#pragma once
// A line read as the run reads it (read_line of the text files), and where it stood in the
// file: its length before the cut at 255 bytes and the bytes that ended it.

#include <cstdint>

#include "check/audit_env.h"
#include "text/bounded_string.h"
#include "text/text_file.h"

namespace quimbelo {

enum class LineEnd : uint8_t { none, cr, cr_lf, lf };

struct MeasuredLine {
  BoundedString content;  // what read_line gives: at most the first 255 bytes
  int64_t start;          // the offset of its first byte in the file
  int64_t length;         // its bytes before the line end, those after the 255th included
  LineEnd end;            // none at the end of the data or before a Ctrl-Z
};

// Reads the next line of file, the file that env watches; gives read_line's error number.
ErrorNumber read_measured_line(TextFile& file, const AuditEnv& env, MeasuredLine& line);

}  // namespace quimbelo
