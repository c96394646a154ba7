#pragma once
// quimbelo-import from its command line to its exit status: 0 when every entry was written in
// its own words, 1 when one was skipped or changed, 2 when an input cannot be read, the list
// cannot be written or the command line is wrong.

#include <string>

#include "import/import_options.h"
#include "platform/env.h"

namespace quimbelo {

[[nodiscard]] int run_import(Env& env, const ImportOptions& options, bool output_is_terminal);

inline constexpr char kImportProgram[] = "quimbelo-import";

// Findings and summaries for standard error, whose names are already shown as glyphs; a failure
// to write them changes nothing. The import's own failures go through the programs' one
// message writer (platform/program_messages.h).
void print_error_text(Env& env, const std::string& text);

}  // namespace quimbelo
