/*
 * Turns the command line into ImportOptions in one pass from left to right, then checks the output
 * name and the encoding once all arguments are known. The first problem ends the parse through
 * fail. The options keep pointers into argv and to literals, not copies, so argv must outlive
 * them.
 */
#include "import/import_options.h"

#include <iconv.h>

#include <cstring>

namespace quimbelo {

namespace {

// Returns false so that the parser can record the problem and leave in one statement.
bool fail(ImportOptions& options, const char* error, const char* culprit) {
  options.error = error;
  options.culprit = culprit;
  return false;
}

// An unknown name leaves format untouched. The automatic choice has no name here; it is what
// remains when --format is not given.
bool parse_format(const char* name, ListFormat& format) {
  static const struct {
    const char* name;
    ListFormat format;
  } kFormats[] = {{"fortune", ListFormat::fortune},
                  {"paragraphs", ListFormat::paragraphs},
                  {"lines", ListFormat::lines}};
  for (const auto& f : kFormats) {
    if (std::strcmp(name, f.name) == 0) {
      format = f.format;
      return true;
    }
  }
  return false;
}

bool iconv_knows(const char* encoding) {
  // Opening a conversion is the test itself; the descriptor is closed at once because only the
  // answer matters.
  iconv_t cd = iconv_open("UTF-32LE", encoding);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

}  // namespace

bool parse_import_options(int argc, char** argv, ImportOptions& options) {
  // Clears whatever the caller had there: the mode becomes import, the format automatic and the
  // output null.
  options = ImportOptions{};
  options.encoding = "UTF-8";
  bool only_files = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // A lone "-" is an input, and so is everything after "--", even a name such as "-q".
    if (only_files || a[0] != '-' || std::strcmp(a, "-") == 0) {
      options.inputs.push_back(a);
    } else if (std::strcmp(a, "--") == 0) {
      only_files = true;
    } else if (std::strcmp(a, "--help") == 0) {
      // Returns at once, so later arguments and the encoding are not checked, but a mistake before
      // --help is still reported.
      options.mode = ImportMode::help;
      return true;
    } else if (std::strcmp(a, "--version") == 0) {
      options.mode = ImportMode::version;
      return true;
    } else if (std::strcmp(a, "-o") == 0) {
      // The next argument is taken as the value whatever it looks like: "-o -q" names a file "-q".
      if (++i == argc) return fail(options, "-o needs a file name", a);
      options.output = argv[i];
    } else if (std::strcmp(a, "--format") == 0) {
      if (++i == argc) return fail(options, "--format needs fortune, paragraphs or lines", a);
      if (!parse_format(argv[i], options.format)) {
        return fail(options, "--format takes fortune, paragraphs or lines", argv[i]);
      }
    } else if (std::strcmp(a, "--from") == 0) {
      if (++i == argc) return fail(options, "--from needs an encoding", a);
      options.encoding = argv[i];
      options.encoding_given = true;
    } else if (std::strcmp(a, "-q") == 0) {
      options.quiet = true;
    } else if (std::strcmp(a, "--keep-unshowable") == 0) {
      options.keep_unshowable = true;
    } else {
      return fail(options, "unknown argument", a);
    }
  }
  // Checked after the loop, so only the last -o counts.
  if (options.output != nullptr && options.output[0] == '\0') {
    return fail(options, "-o needs a file name", "-o");
  }
  if (!iconv_knows(options.encoding)) {
    return fail(options, "the system's iconv knows no such encoding; iconv -l lists those it knows",
                options.encoding);
  }
  return true;
}

}  // namespace quimbelo
