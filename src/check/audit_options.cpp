/*
 * Turns the command line into one AuditOptions. parse_options goes through the arguments once from
 * left to right, a later option overwriting an earlier one of its kind, and tests which options go
 * together only after the last. Every refusal goes through fail, which sets error and culprit. The
 * strings are pointed to, not copied, so argv must outlive the options.
 */
#include "check/audit_options.h"

#include <cstring>

#include "input/entry_list.h"

namespace quimbelo {

namespace {

bool fail(AuditOptions& options, const char* error, const char* culprit) {
  options.error = error;
  options.culprit = culprit;
  return false;
}

// An entry number: decimal digits for 1 to 32767.
bool parse_entry(const char* text, int16_t* entry) {
  int value = 0;
  if (*text == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + (*c - '0');
    // Tested after each digit, so value cannot overflow however long the text is: 32768 is refused
    // at its fifth digit. Leading zeros pass, so 007 gives 7.
    if (value > kEntryCountMaximum) return false;
  }
  if (value < 1) return false;
  *entry = static_cast<int16_t>(value);
  return true;
}

}  // namespace

bool parse_options(int argc, char** argv, AuditOptions& options) {
  options = AuditOptions{};
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0) {
      // Returns at once, so later arguments and the checks after the loop are not looked at.
      options.mode = AuditMode::help;
      return true;
    }
    if (std::strcmp(a, "--version") == 0) {
      options.mode = AuditMode::version;
      return true;
    }
    if (std::strcmp(a, "--raw") == 0) {
      options.raw = true;
    } else if (std::strcmp(a, "--summary") == 0) {
      options.summary = true;
    } else if (std::strcmp(a, "-C") == 0) {
      // The next argument is taken whatever it looks like: -C --raw names a directory called
      // --raw.
      if (++i == argc) return fail(options, "-C needs a directory", a);
      options.directory = argv[i];
    } else if (std::strcmp(a, "--show") == 0) {
      if (++i == argc) return fail(options, "--show needs an entry number", a);
      if (!parse_entry(argv[i], &options.entry)) {
        return fail(options, "--show takes an entry number from 1 to 32767", argv[i]);
      }
      options.mode = AuditMode::show;
    } else {
      return fail(options, "unknown argument", a);
    }
  }
  if (options.raw && options.mode != AuditMode::show) {
    return fail(options, "--raw goes with --show N", "--raw");
  }
  if (options.summary && options.mode == AuditMode::show) {
    return fail(options, "--summary does not go with --show N", "--summary");
  }
  return true;
}

}  // namespace quimbelo
