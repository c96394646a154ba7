#pragma once
// Findings about the bytes of a text that the screen shows: UTF-8 or Latin-1 where code page
// 437 belongs, and control bytes. Each kind is told once per line.

#include "check/findings.h"
#include "text/bounded_string.h"

namespace quimbelo {

struct BytesTold {
  bool foreign;
  bool line_feed;
  bool control;
};

// label names the text in the finding, as "text 3" or "the name".
void check_shown_bytes(Findings& findings, const char* file, int line, const char* label,
                       TextView text, BytesTold& told);

}  // namespace quimbelo
