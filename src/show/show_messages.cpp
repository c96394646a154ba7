/*
 * Writes the help and version texts and words the diagnostics. The first two pass their write's
 * result through answer, so the caller gets 0 or an errno; the diagnostics go through eprintf and
 * give nothing back. print_cause is print_message with the errno put into words.
 */
#include "show/show_messages.h"

#include <cerrno>
#include <cstring>

#include "platform/program_messages.h"

namespace quimbelo {

namespace {

// The errno of a failed write to standard output, EIO for one that took nothing.
int answer(Env& env, ErrorNumber error) {
  if (error == kOk) return 0;
  SystemError cause = env.last_system_error();
  // Never 0 here, so a failed write cannot pass for success.
  return cause.failed() ? cause.value : EIO;
}

}  // namespace

// The 32768 bytes in the text are typed by hand: change them together with kScreenFileMaximum.
int print_show_help(Env& env) {
  return answer(
      env,
      write_text(env, kStandardOutput,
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
                 "written or the command line is wrong. See quimbelo-show(1).\n"));
}

int print_show_version(Env& env) {
  return answer(env, print_version(env, kShowProgram));
}

void print_message(Env& env, const char* subject, const char* text) {
  // The text goes in as an argument of "%s", so a percent sign in it is printed, not read as a
  // format.
  eprintf(env, kShowProgram, subject, "%s", text);
}

void print_cause(Env& env, const char* subject, int cause) {
  print_message(env, subject, std::strerror(cause));
}

void print_left_out(Env& env, const char* subject, std::size_t count) {
  // A count of 1 gives "1 escape sequence that does not paint", 2 gives "2 escape sequences that
  // do not paint". show_screen calls this only for counts above 0.
  eprintf(env, kShowProgram, subject, "left out %zu escape %s that %s not paint", count,
          count == 1 ? "sequence" : "sequences", count == 1 ? "does" : "do");
}

}  // namespace quimbelo
