#pragma once
// What the signal handlers tell the main flow. The handlers only set bits here; the main flow
// reads and clears them where it looks for them.

#include <signal.h>

namespace quimbelo {

struct SavedSignalHandling {
  struct sigaction interrupt;
};

// The break key (SIGINT) sets the break bit; SIGTERM and SIGHUP set the terminate bit and
// interrupt a waiting system call. A closed pipe or a file-size limit gives an error number
// instead of a signal.
void install_signal_handling(SavedSignalHandling& saved);
// Gives the break key back to the operating system. The rest stays to the end of the process,
// so the error report written after it still cannot die of a closed pipe.
void restore_signal_handling(const SavedSignalHandling& saved);

[[nodiscard]] bool break_pending();
[[nodiscard]] bool take_break_pending();
[[nodiscard]] bool terminate_requested();

}  // namespace quimbelo
