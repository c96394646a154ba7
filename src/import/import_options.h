#pragma once
// The command line of quimbelo-import.

#include <cstdint>
#include <vector>

namespace quimbelo {

// How the entries of a collection are told apart.
enum class ListFormat : uint8_t {
  automatic,   // fortune when a line holds only "%", otherwise paragraphs
  fortune,     // entries between lines that hold only "%"
  paragraphs,  // entries between empty lines
  lines,       // one entry a line
};

enum class ImportMode : uint8_t { import, help, version };

struct ImportOptions {
  ImportMode mode;
  const char* output;               // -o FILE; null for standard output
  ListFormat format;                // --format
  const char* encoding;             // --from; UTF-8 unless given
  bool encoding_given;              // --from was given: no hint about another encoding
  bool quiet;                       // -q: the lines about files and the import only
  bool keep_unshowable;             // --keep-unshowable: letters without a form as ?
  std::vector<const char*> inputs;  // none: standard input
  const char* error;                // what is wrong with the command line, null when nothing is
  const char* culprit;              // the argument it is about
};

// Gives false, with error and culprit set, for a command line that cannot be used.
[[nodiscard]] bool parse_import_options(int argc, char** argv, ImportOptions& options);

}  // namespace quimbelo
