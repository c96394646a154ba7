/*
 * Prints the help or the version on standard output and reports whether that worked.
 */
#include "import/import_usage.h"

#include "import/import_program.h"
#include "platform/error_numbers.h"
#include "platform/program_messages.h"

namespace quimbelo {

namespace {

// Adjacent literals join into one string, so each line needs its own \n. The text holds bare %
// signs and must be written as plain text, never used as a printf format. Nothing ties it to the
// parser: a change to an option, a format name or the default encoding in parse_import_options, or
// to the statuses that run_import returns, has to be made here by hand as well.
constexpr const char* kHelp =
    "Usage: quimbelo-import [-o FILE] [--format fortune|paragraphs|lines]\n"
    "                       [--from ENCODING] [-q] [--keep-unshowable] [FILE...]\n"
    "\n"
    "Reads collections of quotes (standard input without FILE; a directory as\n"
    "fortune reads one) and writes them as a QUIMBELO.TX: code page 437, CR LF, one\n"
    "entry a line, each fitted to the frame in its shape (art, verse, prose). What\n"
    "was passed over or changed goes to standard error, one line an entry, then a\n"
    "summary for each file and for the import.\n"
    "\n"
    "  -o FILE            replace FILE whole with the list (else standard output,\n"
    "                     which must not be a terminal)\n"
    "  --format fortune   entries between lines that hold only %\n"
    "  --format paragraphs  entries between empty lines\n"
    "  --format lines     one entry a line\n"
    "                     (without --format: fortune if a line holds only %,\n"
    "                     otherwise paragraphs)\n"
    "  --from ENCODING    the input's encoding as iconv names it (default UTF-8;\n"
    "                     LATIN1, CP1252, ISO-8859-3, CP437 ...)\n"
    "  -q                 only the lines about whole files and the summaries\n"
    "  --keep-unshowable  write letters and symbols code page 437 has no form\n"
    "                     for as ? instead of passing their entries over\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit status: 0 every cookie written as it stands, 1 some passed over or\n"
    "changed, 2 nothing written, an input cannot be read, the list cannot be\n"
    "written or the command line is wrong. See quimbelo-import(1).\n";

}  // namespace

// Both writers give an error number, and the one that ran is compared with kOk, so a caller can
// turn a failed write into a failing exit status.
bool print_import_usage(Env& env, bool help) {
  return (help ? write_text(env, kStandardOutput, kHelp) : print_version(env, kImportProgram)) ==
         kOk;
}

}  // namespace quimbelo
