#include "run/end_run.h"

#include "input/load_settings.h"
#include "platform/error_numbers.h"
#include "platform/program_messages.h"
#include "run/failure_diagnostic.h"
#include "text/statements.h"

namespace quimbelo {

namespace {

// The report on standard output, then the file and the cause on standard error. Nothing is
// left to tell of a report that cannot be written; the status still says it.
void write_report(Env& env, const ProgramState& state, SystemError system_error) {
  uint8_t report[kErrorReportLength];
  format_error_report(state.stop.error, state.stop.location, report);
  static_cast<void>(write_whole(env, kStandardOutput, report, sizeof report));
  const char* file = failed_file(state);
  if (file != nullptr) write_failure_diagnostic(env, file, state.stop.error, system_error);
}

}  // namespace

void format_error_report(ErrorNumber error, uint16_t location,
                         uint8_t (&report)[kErrorReportLength]) {
  const int number = number_of(error);
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr char kTemplate[] = "Runtime error 000 at 0000:0000.\r\n";
  static_assert(sizeof kTemplate - 1 == kErrorReportLength);
  for (int i = 0; i < kErrorReportLength; ++i) report[i] = static_cast<uint8_t>(kTemplate[i]);
  report[14] = static_cast<uint8_t>('0' + number / 100 % 10);
  report[15] = static_cast<uint8_t>('0' + number / 10 % 10);
  report[16] = static_cast<uint8_t>('0' + number % 10);
  for (int digit = 0; digit < 4; ++digit) {
    report[26 + digit] = static_cast<uint8_t>(kHex[location >> (12 - 4 * digit) & 0xF]);
  }
}

int end_run(ProgramState& state) {
  Env& env = *state.env;
  const SystemError system_error = env.last_system_error();  // before the console's close
  const ErrorNumber stop = state.stop.error;
  int status = number_of(stop);
  bool report = stop != kOk;
  if (stop == kStopTerminated) {
    // The operating system ends the run: nothing more from the program.
    status = kBreakStatus;
    report = false;
  } else {
    // The console's close is its last break check; a stop for the break key (kStopBreak)
    // left the flag set for it, and ends the run as the key does even without it: a stop code
    // is never an exit status (256 would be seen as 0).
    // Writing to the console never fails; a pending break is the one thing it can tell, and
    // take_break() asks for that next.
    static_cast<void>(close_file(state.console_output));
    if (env.take_break() || stop == kStopBreak) {
      env.discard_keystrokes();
      attach_device(state.console_output, env, kConsole);
      // A second press changes nothing now.
      static_cast<void>(write_line(state.console_output, "^C"));
      static_cast<void>(close_file(state.console_output));
      status = kBreakStatus;
      report = false;
    }
  }
  env.finish();
  if (state.settings.write_back_left_alone) write_note(env, kSettingsFileName, kLeftAloneNote);
  if (report) write_report(env, state, system_error);
  return status;
}

}  // namespace quimbelo
