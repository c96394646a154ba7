// The end of a run that a stop of the platform ended, not a failed file: the stop codes are
// ways to end, never a status (256 and 257 would be seen as 0 and 1).

#include "run/end_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/error_numbers.h"
#include "support/memory_env.h"

namespace quimbelo::testing {
namespace {

TEST(EndRun, StopCodesNeverBecomeTheExitStatus) {
  struct Case {
    const char* name;
    ErrorNumber stop;
    bool break_flag;
    std::string console;
  };
  const Case cases[] = {
      {"break key, its flag still set", kStopBreak, true, "^C\r\n"},
      {"break key, its flag gone", kStopBreak, false, "^C\r\n"},
      {"ending signal", kStopTerminated, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryEnv env;
    env.break_pending = c.break_flag;
    auto state = std::make_unique<ProgramState>();
    state->env = &env;
    attach_device(state->console_output, env, kConsole);
    state->stop = RunStop{c.stop, 0x0308};
    EXPECT_EQ(end_run(*state), kBreakStatus);
    EXPECT_EQ(env.standard_output, "");  // no report
    EXPECT_EQ(env.console, c.console);
  }
}

}  // namespace
}  // namespace quimbelo::testing
