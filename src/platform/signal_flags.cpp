#include "platform/signal_flags.h"

#include <atomic>

namespace quimbelo {

namespace {

constexpr unsigned kBreakBit = 1;
constexpr unsigned kTerminateBit = 2;

// The program's one true global: the handlers may only touch a lock-free atomic.
std::atomic<unsigned> g_signal_events{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

void on_break(int) {
  g_signal_events.fetch_or(kBreakBit);
}
void on_terminate(int) {
  g_signal_events.fetch_or(kTerminateBit);
}

void set_handler(int signal_number, void (*handler)(int), int flags, struct sigaction* saved) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  // sigaction fails only for a signal number that cannot be caught, and these all can.
  static_cast<void>(sigaction(signal_number, &action, saved));
}

}  // namespace

void install_signal_handling(SavedSignalHandling& saved) {
  set_handler(SIGINT, on_break, SA_RESTART, &saved.interrupt);
  // No SA_RESTART: a wait in open or read (a FIFO, a slow device) returns, and the run ends.
  set_handler(SIGTERM, on_terminate, 0, nullptr);
  set_handler(SIGHUP, on_terminate, 0, nullptr);
  set_handler(SIGPIPE, SIG_IGN, 0, nullptr);
  set_handler(SIGXFSZ, SIG_IGN, 0, nullptr);
}

void restore_signal_handling(const SavedSignalHandling& saved) {
  // As in set_handler: SIGINT can always be given a handling.
  static_cast<void>(sigaction(SIGINT, &saved.interrupt, nullptr));
}

bool break_pending() {
  return (g_signal_events.load() & kBreakBit) != 0;
}

bool take_break_pending() {
  return (g_signal_events.fetch_and(~kBreakBit) & kBreakBit) != 0;
}

bool terminate_requested() {
  return (g_signal_events.load() & kTerminateBit) != 0;
}

}  // namespace quimbelo
