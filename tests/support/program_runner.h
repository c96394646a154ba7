#pragma once
// Starts the built program as a real process: in a directory, with a chosen environment,
// limits, user and standard streams, without a controlling terminal (so the console is
// standard error) or under a pseudo-terminal.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace quimbelo::testing {

enum class StandardOutput { captured, closed, dev_full, closed_pipe };

struct RunOptions {
  std::vector<std::string> environment;  // "NAME=value"; nothing else is passed
  std::vector<std::string> arguments;
  StandardOutput standard_output = StandardOutput::captured;
  std::optional<long> file_size_limit;  // RLIMIT_FSIZE in bytes
  std::optional<long> open_files_limit;  // RLIMIT_NOFILE
  bool unprivileged = false;  // run as nobody when the tests run as root
};

struct RunResult {
  int exit_status = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string standard_output;
  std::string console;  // standard error, where the console goes without a terminal
};

// Runs the program in directory and waits for it (60 s at most).
RunResult run_program_in(const std::string& directory, const RunOptions& options = {});

// A running program whose console is a pseudo-terminal.
class TerminalRun {
 public:
  TerminalRun(const std::string& directory, const RunOptions& options = {});
  ~TerminalRun();
  // Types bytes as if at the keyboard (0x03 is the break key).
  void type(const std::string& bytes);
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
  RunResult wait();  // waits for the end and collects the streams
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int output_fd_ = -1;
  int console_fd_ = -1;
};

// The user id the tests give an unprivileged run (nobody), or the caller's own when not root.
uid_t unprivileged_uid();
bool running_as_root();

}  // namespace quimbelo::testing
