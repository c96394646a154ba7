#include "check/audit_inputs.h"

#include "check/diagnostic.h"
#include "check/list_audit.h"
#include "check/settings_audit.h"
#include "input/check_locations.h"
#include "input/entry_list.h"
#include "platform/error_numbers.h"

namespace quimbelo {

namespace {

// A run opens the list first, so a missing list is what it stops for even when the settings
// are missing too.
bool list_opens(AuditState& s, HeldFileEnv& env) {
  assign_file(s.work_file, kEntryListName);
  if (!check_io(s.stop, open_for_reading(s.work_file, env), kCheckCountOpen)) return false;
  return check_io(s.stop, close_file(s.work_file), kCheckCountClose);
}

}  // namespace

int audit_inputs(AuditState& s, HeldFileEnv& env) {
  s.findings.env = &env;
  if (!list_opens(s, env)) {
    print_failure(env, kListFile, s.stop);
    return 2;
  }
  if (!audit_settings(s, env)) {
    print_failure(env, kSettingsFile, s.stop);
    return 2;
  }
  if (!audit_list(s, env)) {
    print_failure(env, kListFile, s.stop);
    return 2;
  }
  add_summary(s.findings, s.entry_count);
  if (flush_findings(s.findings) != kOk) {
    print_failure(env, "standard output", RunStop{s.findings.output_error, 0});
    return 2;
  }
  return s.findings.count > 0 ? 1 : 0;
}

}  // namespace quimbelo
