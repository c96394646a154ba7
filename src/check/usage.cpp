/*
 * Sends the help text to standard output through write_text and hands the error number back, so
 * that the caller can tell when the output failed.
 */
#include "check/usage.h"

#include "platform/program_messages.h"

namespace quimbelo {

namespace {

ErrorNumber print_text(Env& env, const char* text) {
  return write_text(env, kStandardOutput, text);
}

}  // namespace

ErrorNumber print_help(Env& env) {
  // Adjacent literals join into one string, so each line of the help needs its own newline at the
  // end. The options and exit statuses are plain text here, not built from the code that handles
  // them, so a change there has to be repeated by hand.
  return print_text(
      env,
      "Usage: quimbelo-check [-C DIR] [--summary]\n"
      "       quimbelo-check [-C DIR] --show N [--raw]\n"
      "\n"
      "Reads QUIMBELO.CFG, QUIMBELO.TX and RA as a run of quimbelo in the same\n"
      "directory would, and says what will look wrong: one line for each finding,\n"
      "then the number of entries and findings. Writes no file.\n"
      "\n"
      "  -C DIR     check the files in DIR instead of the current directory\n"
      "  --summary  print only the summary: the findings counted by kind\n"
      "  --show N   write the screen file of entry N as quimbelo writes it,\n"
      "             in UTF-8 with the console's glyphs for the terminal\n"
      "  --raw      with --show: the screen file's code page 437 bytes\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n"
      "\n"
      "Exit status: 0 no findings, 1 findings, 2 a file cannot be read or the\n"
      "command line is wrong. See quimbelo-check(1), and quimbelo(5) for the files.\n");
}

}  // namespace quimbelo
