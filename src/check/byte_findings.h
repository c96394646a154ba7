#pragma once
// Findings about the bytes of a text that the screen shows: UTF-8 or Latin-1 where code page
// 437 belongs, control bytes, and in an entry tabs by where they move the text.

#include "check/findings.h"
#include "text/bounded_string.h"

namespace quimbelo {

struct BytesTold {
  bool foreign;
  bool utf8;  // the foreign bytes told were UTF-8
  bool line_feed;
  bool control;
};

// Each kind told once per line. label names the text in the finding, as "the name".
void audit_shown_bytes(Findings& findings, const char* file, int line, const char* label,
                       TextView text, BytesTold& told);

// Text k of the entry on line of the list: foreign bytes once per line, and each text that
// holds a bare LF, other control bytes or a tab that moves it.
void audit_entry_bytes(Findings& findings, int line, int k, TextView text, BytesTold& told);

}  // namespace quimbelo
