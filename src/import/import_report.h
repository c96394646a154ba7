#pragma once
// What an import found, counted for a file and for the whole import, and told in a summary by
// reason:
//   NAME: 12 entries read, 10 written; 2 passed over: ...; changed: ...; the same words: ...

#include <string>

#include "import/entry_notes.h"

namespace quimbelo {

struct ImportCounts {
  long files_not_text;  // inputs passed over whole
  long read;            // entries with words in them
  long written;
  long empty;           // entries without a word, passed over
  long passed_letters;  // with letters code page 437 has no form for
  long passed_invalid;  // with bytes the encoding does not allow
  long passed_symbols;  // more than a fifth symbols without a form
  long passed_rows;
  long passed_line;
  long passed_record;
  long passed_long_word;
  long passed_art;
  long passed_oversize;  // far larger than the frame, passed over unread
  long changed_letters;  // with --keep-unshowable: letters written as ?
  long changed_invalid;  // ... bytes written as ?
  long changed_symbols;  // symbols without a form, written as ?
  long changed_control;  // control characters left out
  long changed_dollar;   // a $ replaced
  long reflowed;
  long transliterated;
  long sequences;                     // entries with control sequences taken out
  long overstrike;                    // entries with struck-over letters
  long script_letters[kScriptCount];  // letters without a form in the entries passed over
  long unshown;                       // written past the most entries that the program chooses from
};

void add_counts(ImportCounts& total, const ImportCounts& part);

long passed_over(const ImportCounts& counts);

// "NAME: 12 entries read, 10 written; ..." with its line end.
std::string import_summary(const std::string& name, const ImportCounts& counts);

// True when an entry was passed over or changed in its wording, an input was no text, or an
// entry was written where it is never shown.
bool import_changed_anything(const ImportCounts& counts);

// Numbers as the summaries write them: 32,767.
std::string grouped(long count);

}  // namespace quimbelo
