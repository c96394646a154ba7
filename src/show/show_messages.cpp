#include "show/show_messages.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/cp437_glyphs.h"
#include "show/whole_write.h"

#ifndef QUIMBELO_VERSION
#error "QUIMBELO_VERSION must give the project's version"
#endif

namespace quimbelo {

namespace {

int print_text(Env& env, const char* text) {
  return write_whole(env, kStandardOutput, reinterpret_cast<const uint8_t*>(text),
                     std::strlen(text));
}

}  // namespace

int print_show_help(Env& env) {
  return print_text(
      env,
      "Usage: quimbelo-show [--inline] [FILE]\n"
      "\n"
      "Shows the screen file FILE (standard input without FILE, or with -) in the\n"
      "terminal as the display program would: code page 437 in the console's glyphs,\n"
      "painted on 80 x 25 cells, then written out with its colours. Only the\n"
      "sequences that paint (cursor, erase, colours) are painted, the others left\n"
      "out; no control sequence of the file reaches the terminal. FILE is a\n"
      "regular file of at most 32768 bytes.\n"
      "\n"
      "  --inline   write the painted rows at the cursor, from the first row that\n"
      "             holds anything to the last, without clearing the screen\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n"
      "\n"
      "Exit status: 0 shown, 2 the file cannot be read, standard output cannot be\n"
      "written or the command line is wrong. See quimbelo-show(1).\n");
}

int print_show_version(Env& env) {
  return print_text(env, "quimbelo-show " QUIMBELO_VERSION
                         "\n"
                         "Copyright (c) 2026 the quimbelo authors\n"
                         "MIT licence: free to use, copy, change and pass on; no warranty.\n");
}

void print_message(Env& env, const char* subject, const char* text) {
  // A file name is data from elsewhere: its bytes show as glyphs, never act on the terminal.
  char line[sizeof(GlyphName) + 256];
  int n =
      std::snprintf(line, sizeof line, "quimbelo-show: %s: %s\n", glyph_name(subject).text, text);
  if (n < 0) return;
  std::size_t length =
      static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1;
  line[length - 1] = '\n';
  // Nothing is left to tell of a message that cannot be written; the status still says it.
  static_cast<void>(
      write_whole(env, kStandardError, reinterpret_cast<const uint8_t*>(line), length));
}

void print_cause(Env& env, const char* subject, int cause) {
  print_message(env, subject, std::strerror(cause));
}

void print_left_out(Env& env, const char* subject, std::size_t count) {
  char text[96];
  std::snprintf(text, sizeof text, "left out %zu escape %s that %s not paint", count,
                count == 1 ? "sequence" : "sequences", count == 1 ? "does" : "do");
  print_message(env, subject, text);
}

}  // namespace quimbelo
