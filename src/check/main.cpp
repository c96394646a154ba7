// quimbelo-check: reads QUIMBELO.CFG, QUIMBELO.TX and RA as a run of quimbelo would, and says
// what will look wrong before anyone sees it; --show N writes the screen file of any entry.

#include <cstring>

#include "check/audit_inputs.h"
#include "check/audit_options.h"
#include "check/audit_state.h"
#include "check/diagnostic.h"
#include "check/held_file_env.h"
#include "check/read_only_env.h"
#include "check/show_entry.h"
#include "check/usage.h"
#include "platform/path_queries.h"
#include "platform/program_messages.h"

int main(int argc, char** argv) {
  using namespace quimbelo;
  ReadOnlyEnv env;
  AuditOptions options{};
  if (!parse_options(argc, argv, options)) {
    eprintf(env, kCheckProgram, options.culprit, "%s (see --help)", options.error);
    return 2;
  }
  if (options.mode == AuditMode::help || options.mode == AuditMode::version) {
    ErrorNumber error =
        options.mode == AuditMode::help ? print_help(env) : print_version(env, kCheckProgram);
    if (error == kOk) return 0;
    print_failure(env, "standard output", RunStop{error, 0});
    return 2;
  }
  if (options.directory != nullptr) {
    SystemError err = change_directory(options.directory);
    if (err.failed()) {
      eprintf(env, kCheckProgram, options.directory, "%s", std::strerror(err.value));
      return 2;
    }
  }
  AuditState state{};
  state.findings.counts_only = options.summary;
  if (options.mode == AuditMode::show) {
    ScreenOutput output =
        options.raw ? ScreenOutput::code_page_bytes : ScreenOutput::terminal_glyphs;
    return show_entry(state, env, options.entry, output);
  }
  HeldFileEnv held(&env);
  return audit_inputs(state, held);
}
