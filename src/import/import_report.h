#pragma once
// What an import found, for standard error: one line for each thing that happened to an entry,
//   FILE:LINE: what happened
// then a summary of the entries read, written, skipped and changed, by reason.

#include <string>

namespace quimbelo {

struct ImportReport {
  std::string lines;  // the findings, in the order of the input
  long read;          // entries with words in them
  long written;
  long empty;  // entries without a word, passed over
  long skipped_rows;
  long skipped_line;
  long skipped_record;
  long changed_unknown;  // entries with characters written as ?
  long changed_invalid;  // ... with bytes their encoding does not allow
  long changed_control;  // ... with control characters left out
  long changed_dollar;   // ... with a $ replaced
  long reflowed;
  long transliterated;
  std::string unshown_file;  // where the first entry stands that the program never shows
  int unshown_line;
};

void add_import_finding(ImportReport& report, const std::string& file, int line,
                        const std::string& what);

// The finding about entries past the most that the program chooses from, if there are any.
void tell_unshown(ImportReport& report);

// "quimbelo-import: 12 entries read, 10 written; 2 skipped: ...; 1 changed: ..."
std::string import_summary(const ImportReport& report);

// True when an entry was skipped or changed in its wording, or written where it is never shown.
bool import_changed_anything(const ImportReport& report);

}  // namespace quimbelo
