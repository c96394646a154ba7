/*
 * Writes the banner line by line to state.console_output, each write passing through check_io with
 * its own location, so a failure lands in state.stop.
 */
#include "run/console_banner.h"

#include "run/check_locations.h"
#include "text/check_io.h"
#include "text/statements.h"

namespace quimbelo {

namespace {

const TextView kRule = "-----------------------------------------------------";  // 53 dashes

bool console_line(ProgramState& state, TextView text, uint16_t location) {
  return check_io(state.stop, write_line(state.console_output, text), location);
}

}  // namespace

bool show_console_line_1(ProgramState& state) {
  // Resets the text attributes (0), then sets a white foreground (37).
  return console_line(state, "\x1b[0;37m", kCheckConsoleLine1);
}

// The && chain ends at the first failed line, so state.stop keeps that line's location.
// settings.output_path must be filled in before this call.
bool show_banner(ProgramState& state) {
  return console_line(state, kRule, kCheckConsoleLine2) &&
         console_line(state, "   ZOT-Quimbelo / V. 0.9", kCheckConsoleLine3) &&
         console_line(state, "   Erzeuge Ausgabe-Datei: ", kCheckConsoleLine4) &&
         console_line(state, concat_text({"   ", state.settings.output_path}),
                      kCheckConsoleLine5) &&
         console_line(state, kRule, kCheckConsoleLine6);
}

}  // namespace quimbelo
