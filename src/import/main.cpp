// quimbelo-import: turns collections of quotes into a QUIMBELO.TX that shows right: code page
// 437, CR LF, each entry fitted to the frame, and a finding for everything that had to change.

#include <signal.h>
#include <unistd.h>

#include <new>

#include "import/import_options.h"
#include "import/import_program.h"
#include "import/import_usage.h"
#include "platform/linux_env.h"
#include "platform/program_messages.h"

int main(int argc, char** argv) {
  using namespace quimbelo;
  LinuxEnv env;  // no console: the import shows nothing but its findings
  // A closed pipe or the file size limit is then a failed write with its message, and the old
  // list stays; the break key and the other signals end the import, and the new list, which
  // only a successful close links into place, with it.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  try {
    ImportOptions options{};
    if (!parse_import_options(argc, argv, options)) {
      eprintf(env, kImportProgram, options.culprit, "%s (see --help)", options.error);
      return 2;
    }
    if (options.mode != ImportMode::import) {
      return print_import_usage(env, options.mode == ImportMode::help) ? 0 : 2;
    }
    return run_import(env, options, isatty(STDOUT_FILENO) == 1);
  } catch (const std::bad_alloc&) {
    // The list under construction is a replacement that never took the old one's place.
    env.finish();
    eprintf(env, kImportProgram, nullptr, "out of memory; nothing is written");
    return 2;
  }
}
