/*
 * Runs a whole import: run_import opens the list, import_all feeds every input into it, and
 * finish_list keeps or drops the result. Inputs carries the list, the settings, the running totals
 * and the progress from one input to the next. Failures are told where they happen, and the
 * callers only pass on that there was one. The summary comes after the list is finished, and the
 * exit status is taken from the same totals.
 */
#include "import/import_program.h"

#include <cstring>
#include <string>
#include <vector>

#include "import/collection_import.h"
#include "import/fortune_directory.h"
#include "import/import_files.h"
#include "input/entry_list.h"
#include "platform/cp437_glyphs.h"
#include "platform/error_numbers.h"
#include "platform/program_messages.h"

namespace quimbelo {

namespace {

constexpr const char* kStandardInputName = "(standard input)";

// The system's own words come first; the disk-full text and the bare number serve for errors that
// have no errno behind them.
std::string cause(const FileFailure& f) {
  if (f.system_error.failed()) return std::strerror(f.system_error.value);
  if (f.error == kErrorDiskFull) return "the disk is full, or the file size limit is reached";
  return "failed with error " + std::to_string(number_of(f.error));
}

std::string shown(const char* name) {
  return glyph_name(name).text;
}

// The import of every input into the list; false after a failure, which it has told.
struct Inputs {
  Env& env;
  const ImportSettings& settings;
  ListWriter& list;
  ImportCounts total;
  ImportProgress progress;
};

bool import_one(Inputs& in, const char* path, const std::string& name, bool rotated,
                FileFailure& failure) {
  ImportCounts counts{};
  // The progress starts from what earlier inputs have written, so the count runs on through the
  // whole list instead of starting again with each input.
  in.progress.written = in.total.written;
  failure = import_input(in.env, path, name, rotated, in.settings, in.list, in.progress, counts);
  // The counts are added even when the input failed part of the way through.
  add_counts(in.total, counts);
  return failure.error == kOk;
}

// Inputs are read in the order given, and the first failure ends the import.
bool import_all(Inputs& in, const std::vector<const char*>& inputs) {
  for (const char* input : inputs) {
    bool standard_input = std::strcmp(input, "-") == 0;
    const std::string name = standard_input ? kStandardInputName : shown(input);
    FileFailure failure{};
    // Standard input has no name to look for an index beside, so it is never taken as rotated.
    bool rotated = !standard_input && rotated_by_index(in.env, input);
    if (import_one(in, standard_input ? nullptr : input, name, rotated, failure)) continue;
    // A directory is recognised only by the failure to read it as a file. Its cookie files are
    // then imported one by one, as if each had been named; a directory without files adds nothing
    // and is no failure.
    if (!standard_input && is_directory_failure(failure)) {
      std::vector<CookieFile> files;
      failure = failure_of(in.env, list_cookie_files(in.env, input, files));
      bool all_read = failure.error == kOk;
      for (const CookieFile& file : files) {
        if (!all_read) break;
        all_read =
            import_one(in, file.path.c_str(), shown(file.path.c_str()), file.rotated, failure);
        if (!all_read) {
          // Names the file inside the directory, and returns here so that the message below does
          // not tell the same failure again for the directory.
          eprintf(in.env, kImportProgram, file.path.c_str(), "%s; nothing is written",
                  cause(failure).c_str());
          return false;
        }
      }
      if (all_read) continue;
    }
    // Reached when an input itself could not be read, or when a directory could not be listed.
    eprintf(in.env, kImportProgram, standard_input ? kStandardInputName : input,
            "%s; nothing is written", cause(failure).c_str());
    return false;
  }
  return true;
}

}  // namespace

void print_error_text(Env& env, const std::string& text) {
  static_cast<void>(write_whole(env, kStandardError, text.data(), text.size()));
}

int run_import(Env& env, const ImportOptions& options, bool output_is_terminal) {
  // Tested before open_list, so a refusal leaves nothing to undo.
  if (options.output == nullptr && output_is_terminal) {
    eprintf(env, kImportProgram, nullptr,
            "standard output is a terminal, which is no place for a code page 437 list; name "
            "the list with -o QUIMBELO.TX, or redirect it");
    return 2;
  }
  const char* target = options.output != nullptr ? options.output : "standard output";
  ListWriter list{};
  FileFailure opened = open_list(env, options.output, list);
  if (opened.error != kOk) {
    eprintf(env, kImportProgram, target, "%s; the file stays as it was", cause(opened).c_str());
    return 2;
  }
  const ImportSettings settings{options.format, options.encoding, options.encoding_given,
                                options.keep_unshowable, options.quiet};
  Inputs in{env, settings, list, {}, {}};
  std::vector<const char*> inputs = options.inputs;
  // No input named means standard input, which import_all knows as "-".
  if (inputs.empty()) inputs.push_back("-");
  if (!import_all(in, inputs)) {
    // Gives the replacement up; the reason has already been told, so the result is not needed.
    static_cast<void>(finish_list(env, list, false));
    return 2;
  }
  ImportCounts& total = in.total;
  if (total.written > kEntryCountMaximum) {
    // Set before the summary and the exit status, which both use it. With three entries too many,
    // unshown is 3 and the message speaks of this one and the 2 after it.
    total.unshown = total.written - kEntryCountMaximum;
    print_error_text(env, in.progress.unshown_name + ":" +
                              std::to_string(in.progress.unshown_line) +
                              ": the list holds more than " + grouped(kEntryCountMaximum) +
                              " entries: this one and the " + grouped(total.unshown - 1) +
                              " after it are written, but quimbelo never shows them\n");
  }
  // A list without entries must not replace an existing file, so it is discarded like a failed
  // one.
  const bool keep = total.written > 0;
  FileFailure written = finish_list(env, list, keep);
  // The summary is printed even if finishing the list failed, since it tells what was found in the
  // inputs.
  print_error_text(env, import_summary(kImportProgram, total));
  if (written.error != kOk) {
    eprintf(env, kImportProgram, target, "%s%s", cause(written).c_str(),
            options.output != nullptr ? "; the file stays as it was" : "");
    return 2;
  }
  if (!keep) {
    if (options.output != nullptr) {
      eprintf(env, kImportProgram, nullptr, "no entry could be written; %s stays as it was",
              shown(options.output).c_str());
    } else {
      eprintf(env, kImportProgram, nullptr, "no entry could be written");
    }
    return 2;
  }
  return import_changed_anything(total) ? 1 : 0;
}

}  // namespace quimbelo
