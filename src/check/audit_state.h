#pragma once
// The values of one audit. An audit starts from a zero-initialised AuditState; each step sets
// its own values and the later steps read them.

#include <cstdint>

#include "check/config_lines.h"
#include "check/entry_audit.h"
#include "check/findings.h"
#include "check/record_audit.h"
#include "input/settings.h"
#include "text/check_io.h"
#include "text/text_file.h"

namespace quimbelo {

struct AuditState {
  Findings findings;
  TextFile work_file;
  TextFile screen_file;
  RunStop stop;  // a file that cannot be read: the audit ends with status 2

  Settings settings;        // with title and output_path once they could be derived
  bool number_invalid;      // line 3 stops the run: nothing after it is read
  TokenPlace number_place;  // where the run's reading found the number
  ConfigLines config;

  int16_t entry_count;
  BoundedString entry_line;  // --show: the line of the entry shown
  BoundedString line;        // the list line read last
  LinePlace line_place;
  EntryWork entry;
};

}  // namespace quimbelo
