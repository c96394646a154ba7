#pragma once
// The values that live for the whole run. A run starts from a zero-initialised ProgramState;
// each step sets its own values once and the later steps read them.

#include <cstdint>

#include "input/settings.h"
#include "platform/env.h"
#include "screen/entry_texts.h"
#include "text/bounded_string.h"
#include "text/check_io.h"
#include "text/text_file.h"

namespace quimbelo {

struct ProgramState {
  Env* env;

  TextFile console_output;
  TextFile work_file;
  TextFile screen_file;

  int16_t entry_count;
  int16_t chosen_index;
  BoundedString entry_line;

  Settings settings;  // with title and output_path

  EntryLayout layout;

  int16_t pause_counter;
  RunStop stop;
};

}  // namespace quimbelo
