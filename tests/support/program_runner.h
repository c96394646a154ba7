#pragma once
// Starts the built program as a real process: in a directory, with a chosen environment,
// limits, user and standard streams, without a controlling terminal (so the console shows
// nothing) or under a pseudo-terminal.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quimbelo::testing {

enum class StandardOutput { captured, closed, dev_full, closed_pipe, file };

// The built programs: quimbelo itself, quimbelo-check or quimbelo-show (never unprivileged).
enum class Program { quimbelo, checker, show };

// The exit status of a run whose mounts could not be made (no privilege, no mount namespaces);
// the program itself never ends with it.
inline constexpr int kMountFailed = 123;

struct RunOptions {
  Program program = Program::quimbelo;
  std::vector<std::string> environment;  // "NAME=value"; nothing else is passed
  std::vector<std::string> arguments;
  StandardOutput standard_output = StandardOutput::captured;
  std::optional<long> file_size_limit;   // RLIMIT_FSIZE in bytes
  std::optional<long> open_files_limit;  // RLIMIT_NOFILE
  bool unprivileged = false;             // run as nobody when the tests run as root
  std::string output_file;  // with StandardOutput::file: created or emptied, then standard output
  std::string standard_input;  // a file to read as standard input; /dev/null when empty
  // Without a terminal: standard error is a pseudo-terminal all the same, but not the run's
  // controlling terminal, as for a command started by setsid from a shell.
  bool standard_error_terminal = false;
  // An absolute directory that the run sees read-only: a read-only bind mount of it in a
  // mount namespace of the run's own (needs root).
  std::string read_only_mount;
  // An absolute path that the run sees as a mount point, bound onto itself in a mount
  // namespace of the run's own (needs root): it can be written, but not renamed over.
  std::string mount_point;
  // A program that starts the built one, with its arguments, such as a tracer: the built
  // program's path and its own arguments follow them.
  std::vector<std::string> wrapper;
};

struct RunResult {
  int exit_status = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string standard_output;
  std::string console;  // standard error
};

// Runs the program in directory and waits for it (60 s at most, as BackgroundRun::wait).
RunResult run_program_in(const std::string& directory, const RunOptions& options = {});

// A running program whose console is a pseudo-terminal.
class TerminalRun {
 public:
  TerminalRun(const std::string& directory, const RunOptions& options = {});
  ~TerminalRun();
  // Types bytes as if at the keyboard (0x03 is the break key).
  void type(const std::string& bytes);
  // Presses the break key while the program waits at a FIFO, and comes back once the program
  // has woken for it and waits again: the terminal handles what is typed in its own time, so
  // without this the program could go on before the key reaches it. False on a timeout.
  bool press_break_while_held(int timeout_ms = 10000);
  // Reads what the terminal shows until text appears (or the program ends); true if it did.
  bool wait_for(const std::string& text, int timeout_ms = 10000);
  // Waits for the end; gives the exit status, -1 for a signal death.
  int wait_exit(int timeout_ms = 30000);
  const std::string& shown() const { return shown_; }
  pid_t pid() const { return pid_; }
  // The terminal's local flags (ECHO, ECHOCTL and so on) as the test sees them now.
  unsigned local_flags() const;
  std::string standard_output() const;

 private:
  void read_available(int timeout_ms);
  pid_t pid_ = -1;
  int master_ = -1;
  int output_fd_ = -1;  // the read end of the captured standard output
  bool ended_ = false;
  int status_ = 0;
  std::string shown_;
};

// Started in the background without a terminal, for tests that hold it at a FIFO or signal it.
class BackgroundRun {
 public:
  BackgroundRun(const std::string& directory, const RunOptions& options = {});
  ~BackgroundRun();
  // Collects the streams while waiting for the end; after 60 s in all the program is killed
  // and exit_status is -2.
  RunResult wait();
  // As wait(), if the program has ended already; false while it runs.
  bool try_wait(RunResult* result);
  pid_t pid() const { return pid_; }

 private:
  // Reads both pipes to their end, or until the deadline.
  void collect_streams(std::chrono::steady_clock::time_point deadline, RunResult& result);
  pid_t pid_ = -1;
  int output_fd_ = -1;
  int console_fd_ = -1;
};

// Why no test can see where the program is held, when procfs hides the call that a process
// sleeps in; nullptr when it shows it. A test that holds the program first skips with it:
//   if (const char* why = why_holds_cannot_be_seen()) GTEST_SKIP() << why;
const char* why_holds_cannot_be_seen();

enum class FifoEnd { either, reading, writing };
// Waits until the process is blocked opening a FIFO (for its partner to open the other end)
// or a regular file that a LeaseHold (lease_hold.h) holds, for reading or for writing as asked.
bool wait_until_held_at_open(pid_t pid, FifoEnd end = FifoEnd::either, int timeout_ms = 10000);
// Waits until the process is blocked writing to its descriptor fd, as at a full pipe.
bool wait_until_held_writing(pid_t pid, int fd, int timeout_ms = 10000);
// Opens the FIFO for writing once a reader has it open, writes bytes and closes it; false if
// no reader came within the time.
bool feed_fifo(const std::string& path, const std::string& bytes, int timeout_ms = 10000);
// Opens the FIFO for reading and collects what a writer puts in until it closes its end;
// nothing when no writer came and closed within the time. Call it once the writer waits to
// open (wait_until_held_at_open), or it may take bytes meant for another reader.
std::optional<std::string> drain_fifo(const std::string& path, int timeout_ms = 10000);

// Whether this build runs under AddressSanitizer: its runtime needs free descriptors of its own
// (a pipe to probe memory, /proc at exit), so running out of them tests the sanitizer instead.
constexpr bool built_with_sanitizers() {
#ifdef __SANITIZE_ADDRESS__
  return true;
#else
  return false;
#endif
}

// The user id the tests give an unprivileged run (nobody), or the caller's own when not root.
uid_t unprivileged_uid();
bool running_as_root();

}  // namespace quimbelo::testing
