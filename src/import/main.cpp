// quimbelo-import: turns collections of quotes into a QUIMBELO.TX that shows right: code page
// 437, CR LF, each entry fitted to the frame, and a finding for everything that had to change.

#include <unistd.h>

#include <string>

#include "import/import_options.h"
#include "import/import_program.h"
#include "import/import_usage.h"
#include "platform/linux_env.h"

int main(int argc, char** argv) {
  using namespace quimbelo;
  LinuxEnv env;  // no console: the import shows nothing but its findings
  ImportOptions options{};
  if (!parse_import_options(argc, argv, options)) {
    print_error_text(env, std::string("quimbelo-import: ") + options.culprit + ": " +
                              options.error + " (see --help)\n");
    return 2;
  }
  if (options.mode != ImportMode::import) {
    return print_import_usage(env, options.mode == ImportMode::help) ? 0 : 2;
  }
  return run_import(env, options, isatty(STDOUT_FILENO) == 1);
}
