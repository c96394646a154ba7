/*
 * Runs an import from parsed options to exit status. Each input is read, decoded and turned into
 * entries in turn, while one list and one report gather the results of them all. The list is
 * written only after the last input, so an input that cannot be read leaves the output untouched.
 * Findings go to standard error after the write is tried, and the summary only when it succeeded.
 */
#include "import/import_program.h"

#include <cstring>
#include <string>

#include "import/collection_import.h"
#include "import/decoded_text.h"
#include "import/import_files.h"
#include "platform/error_numbers.h"

namespace quimbelo {

namespace {

constexpr const char* kStandardInputName = "(standard input)";
constexpr char32_t kByteOrderMark = 0xFEFF;

// The system's own message comes first. A disk-full error without one can come from a write that
// took no bytes, and any other error is shown by its number.
std::string cause(const FileFailure& f) {
  if (f.system_error.failed()) return std::strerror(f.system_error.value);
  if (f.error == kErrorDiskFull) return "the disk is full, or the file size limit is reached";
  return "failed with error " + std::to_string(number_of(f.error));
}

}  // namespace

void print_error_text(Env& env, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    std::size_t taken = 0;
    ErrorNumber error =
        env.pass_on(kStandardError, reinterpret_cast<const uint8_t*>(text.data()) + done,
                    text.size() - done, &taken);
    // There is nowhere left to report this, and taking nothing without an error would otherwise
    // loop forever.
    if (error != kOk || taken == 0) return;
    done += taken;
  }
}

int run_import(Env& env, const ImportOptions& options, bool output_is_terminal) {
  // Tested before any input is read, so a refused run consumes nothing from standard input.
  if (options.output == nullptr && output_is_terminal) {
    print_error_text(env,
                     "quimbelo-import: standard output is a terminal, which is no place for a "
                     "code page 437 list; name the list with -o QUIMBELO.TX, or redirect it\n");
    return 2;
  }
  ImportReport report{};
  std::string list;
  std::string bytes;
  std::u32string text;
  // A copy, because the options are const and "-" has to stand in for an empty list.
  std::vector<const char*> inputs = options.inputs;
  if (inputs.empty()) inputs.push_back("-");
  for (const char* input : inputs) {
    bool standard_input = std::strcmp(input, "-") == 0;
    const std::string name = standard_input ? kStandardInputName : input;
    // bytes is emptied by each read, so nothing of the previous input is carried over.
    FileFailure read = read_whole_input(env, standard_input ? nullptr : input, bytes);
    if (read.error != kOk) {
      print_error_text(env,
                       "quimbelo-import: " + name + ": " + cause(read) + "; nothing is written\n");
      return 2;
    }
    // The options made sure iconv knows the encoding, the one failure decode_text can tell.
    static_cast<void>(decode_text(bytes, options.encoding, text));
    // A byte order mark says how the file is encoded; it is no character of the collection.
    if (!text.empty() && text.front() == kByteOrderMark) text.erase(0, 1);
    import_collection(name, text, options.format, options.encoding, list, report);
  }
  // Has to follow the last input, when the number written is final, and precede the printing of
  // report.lines, which it may add to.
  tell_unshown(report);
  FileFailure written = write_list(env, options.output, list);
  print_error_text(env, report.lines);
  if (written.error != kOk) {
    const char* target = options.output != nullptr ? options.output : "standard output";
    print_error_text(env, std::string("quimbelo-import: ") + target + ": " + cause(written) +
                              (options.output != nullptr ? "; the file stays as it was\n" : "\n"));
    return 2;
  }
  print_error_text(env, import_summary(report));
  // Status 1 still means that the list was written.
  return import_changed_anything(report) ? 1 : 0;
}

}  // namespace quimbelo
