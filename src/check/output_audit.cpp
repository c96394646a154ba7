#include "check/output_audit.h"

#include "check/quoted.h"
#include "input/environment_value.h"
#include "input/load_settings.h"
#include "platform/error_numbers.h"
#include "platform/failure_cause.h"
#include "platform/path_queries.h"

namespace quimbelo {

namespace {

constexpr int kNameLine = 4;
constexpr int kDirectoryLine = 5;

// A NUL-terminated copy, for the platform.
struct PathName {
  char text[kTextMaximum + 1];
};

PathName path_name(TextView value) {
  PathName p{};
  for (int i = 0; i < value.length && value.bytes[i] != 0; ++i) {
    p.text[i] = static_cast<char>(value.bytes[i]);
  }
  return p;
}

TextView view_of_name(const char* name) {
  int n = 0;
  while (name[n] != '\0') ++n;
  return TextView(reinterpret_cast<const uint8_t*>(name), n);
}

struct FindingPlace {
  const char* file;
  int line;
};

// A finding about the screen file belongs where its directory is written.
FindingPlace screen_file_place(const AuditState& s, TextView ra) {
  if (s.settings.output_dir.length > 0) return FindingPlace{kSettingsFile, kDirectoryLine};
  if (ra.length > 0) return FindingPlace{kRaVariable, 0};
  return FindingPlace{kSettingsFile, kNameLine};
}

void tell_creation_error(AuditState& s, TextView ra, const char* name, ErrorNumber error,
                         SystemError system_error) {
  FindingPlace place = screen_file_place(s, ra);
  add_finding(s.findings, place.file, place.line, Severity::error,
              "the screen file %s cannot be created: %s, so the run stops with status %d after "
              "its banner",
              path_as_shown(view_of_name(name)).text, failure_cause(error, system_error),
              number_of(error));
}

// Whether a reader waits at a FIFO can only be learnt by opening it, which would end that
// reader's stream; so the finding tells both outcomes.
void tell_fifo(AuditState& s, TextView ra, const char* name) {
  FindingPlace place = screen_file_place(s, ra);
  add_finding(s.findings, place.file, place.line, Severity::warning,
              "the screen file %s is a FIFO: the run writes it while a reader waits there, and "
              "otherwise stops with status %d after its banner",
              path_as_shown(view_of_name(name)).text, number_of(kErrorNotReady));
}

void audit_ra(AuditState& s, TextView ra, const char* name) {
  if (ra.length == 0 || ra.bytes[ra.length - 1] == '/') return;
  if (!is_directory(path_name(ra).text)) return;
  add_finding(s.findings, kRaVariable, 0, Severity::warning,
              "RA is %s without a trailing /, so the screen file goes to %s, beside that "
              "directory rather than into it",
              path_as_shown(ra).text, path_as_shown(view_of_name(name)).text);
}

}  // namespace

void audit_output(AuditState& s, Env& env) {
  BoundedString ra = environment_value(env, "RA");
  const BoundedString& path = s.settings.output_path;
  // The name the run opens: the path as a file name, up to its first NUL and cut to 79 bytes.
  TextFile screen{};
  assign_file(screen, path);
  TextView name = view_of_name(screen.name);
  if (path.length == 0) {
    add_finding(s.findings, kSettingsFile, kNameLine, Severity::warning,
                "the file name, the directory and RA are all empty, so the screen file goes to "
                "standard output");
  } else if (name.length == 0) {
    // RA holds no NUL: the path begins with the directory, or with the name when that is empty.
    add_finding(s.findings, kSettingsFile,
                s.settings.output_dir.length > 0 ? kDirectoryLine : kNameLine, Severity::warning,
                "the screen file's path begins with a NUL byte, which ends its name there, so the "
                "screen file goes to standard output");
  } else {
    if (name.length < path.length) {
      add_finding(s.findings, kSettingsFile, kNameLine, Severity::warning,
                  "the screen file's path is %d bytes; only its first %d name the file, %s",
                  path.length, name.length, path_as_shown(name).text);
    }
    SystemError system_error = kNoSystemError;
    bool fifo = false;
    ErrorNumber error = creation_error(screen.name, &system_error, &fifo);
    if (error != kOk) tell_creation_error(s, ra, screen.name, error, system_error);
    if (fifo) tell_fifo(s, ra, screen.name);
    audit_ra(s, ra, screen.name);
  }
  TextFile settings{};
  assign_file(settings, kSettingsName);
  SystemError system_error = kNoSystemError;
  ErrorNumber error = creation_error(settings.name, &system_error, nullptr);
  if (error != kOk) {
    add_finding(s.findings, kSettingsFile, 0, Severity::error,
                "the run cannot write the file back: %s, so it stops with status %d before it "
                "writes anything",
                failure_cause(error, system_error), number_of(error));
  }
}

}  // namespace quimbelo
