#include "support/program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef QUIMBELO_BINARY
#error "QUIMBELO_BINARY must name the built program"
#endif
#ifndef QUIMBELO_CHECK_BINARY
#error "QUIMBELO_CHECK_BINARY must name the built checker"
#endif

namespace quimbelo::testing {

namespace {

constexpr uid_t kNobody = 65534;

// The build tree may lie where nobody else can reach it (a clone in a private directory), so a
// run as nobody starts a copy of the program in a directory that everyone may enter.
class ProgramCopyForEveryone {
 public:
  explicit ProgramCopyForEveryone(const std::string& binary) {
    std::string pattern = "/tmp/quimbelo-program-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    path_ = directory_ + "/" + std::filesystem::path(binary).filename().string();
    std::filesystem::copy_file(binary, path_);
    chmod(directory_.c_str(), 0755);
    chmod(path_.c_str(), 0755);
  }
  ~ProgramCopyForEveryone() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string directory_;
  std::string path_;
};

// Chosen before the fork: the child only execs.
std::string program_for(const RunOptions& options) {
  if (options.program == Program::show) return QUIMBELO_SHOW_BINARY;
  bool checker = options.program == Program::checker;
  const std::string binary = checker ? QUIMBELO_CHECK_BINARY : QUIMBELO_BINARY;
  if (!options.unprivileged || geteuid() != 0) return binary;
  if (checker) {
    static const ProgramCopyForEveryone checker_copy(binary);
    return checker_copy.path();
  }
  static const ProgramCopyForEveryone copy(binary);
  return copy.path();
}

// In the child: the mounts asked for, in a namespace of the run's own, so they are never seen
// outside this run.
bool make_mounts(const RunOptions& options) {
  if (options.read_only_mount.empty() && options.mount_point.empty()) return true;
  if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return false;
  }
  if (!options.read_only_mount.empty()) {
    const char* target = options.read_only_mount.c_str();
    if (mount(target, target, nullptr, MS_BIND, nullptr) != 0 ||
        mount(target, target, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      return false;
    }
  }
  if (!options.mount_point.empty()) {
    const char* target = options.mount_point.c_str();
    if (mount(target, target, nullptr, MS_BIND, nullptr) != 0) return false;
  }
  return true;
}

// In the child: everything that makes the run's surroundings, then exec.
[[noreturn]] void exec_program(const std::string& program, const std::string& directory,
                               const RunOptions& options, int output_fd, int console_fd) {
  if (!make_mounts(options)) _exit(kMountFailed);
  if (chdir(directory.c_str()) != 0) _exit(120);
  const char* input = options.standard_input.empty() ? "/dev/null" : options.standard_input.c_str();
  int input_fd = open(input, O_RDONLY);
  if (input_fd < 0) _exit(125);
  dup2(input_fd, 0);
  switch (options.standard_output) {
    case StandardOutput::captured:
    case StandardOutput::closed_pipe:
      dup2(output_fd, 1);
      break;
    case StandardOutput::closed:
      close(1);
      break;
    case StandardOutput::dev_full: {
      int full = open("/dev/full", O_WRONLY);
      dup2(full, 1);
      close(full);
      break;
    }
    case StandardOutput::file: {
      int file = open(options.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (file < 0) _exit(124);
      dup2(file, 1);
      close(file);
      break;
    }
  }
  if (console_fd >= 0) dup2(console_fd, 2);
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  if (options.file_size_limit) {
    struct rlimit limit {
      static_cast<rlim_t>(*options.file_size_limit), static_cast<rlim_t>(*options.file_size_limit)
    };
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (options.open_files_limit) {
    struct rlimit limit {
      static_cast<rlim_t>(*options.open_files_limit), static_cast<rlim_t>(*options.open_files_limit)
    };
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  if (options.unprivileged && geteuid() == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(121);
  }
  // Signals as a shell would leave them.
  signal(SIGPIPE, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  std::vector<std::string> arguments = options.wrapper;
  arguments.push_back(program);
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = options.environment;
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  execve(arguments[0].c_str(), argv.data(), envp.data());
  _exit(122);
}

int milliseconds_until(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Appends what one read gives; at the end, or a failure, closes fd and sets it to -1.
void read_some(int& fd, std::string& bytes) {
  char buffer[4096];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    close(fd);
    fd = -1;
  }
}

void decode_status(int status, RunResult& result) {
  if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

int wait_with_timeout(pid_t pid, int timeout_ms, int* status) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    pid_t done = waitpid(pid, status, WNOHANG);
    if (done == pid) return 0;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, status, 0);
      return -1;
    }
    usleep(2000);
  }
}

std::string first_line_of(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The state letter of /proc/<pid>/stat: after the command name in parentheses.
char process_state(pid_t pid) {
  std::string stat = first_line_of("/proc/" + std::to_string(pid) + "/stat");
  std::size_t end = stat.rfind(')');
  if (end == std::string::npos || end + 2 >= stat.size()) return '?';
  return stat[end + 2];
}

// The call a process sleeps in, from /proc/<pid>/syscall: its number (-1 when it sleeps in
// none, or procfs does not say) and its first arguments.
struct BlockedCall {
  long number = -1;
  unsigned long arguments[3] = {};
};

BlockedCall blocked_call(pid_t pid) {
  std::istringstream syscall(first_line_of("/proc/" + std::to_string(pid) + "/syscall"));
  BlockedCall call;
  if (!(syscall >> call.number)) return BlockedCall{};
  for (unsigned long& a : call.arguments) {
    std::string text;
    syscall >> text;
    a = std::strtoul(text.c_str(), nullptr, 16);
  }
  return call;
}

// The flags of the open the process sleeps in; -1 when it sleeps in no open.
long flags_of_blocked_open(pid_t pid) {
  BlockedCall call = blocked_call(pid);
  if (call.number == SYS_openat) return static_cast<long>(call.arguments[2]);
#ifdef SYS_open
  if (call.number == SYS_open) return static_cast<long>(call.arguments[1]);
#endif
  return -1;
}

bool blocked_opening(pid_t pid, FifoEnd end) {
  std::string proc = "/proc/" + std::to_string(pid);
  if (process_state(pid) != 'S') return false;
  std::string wchan = first_line_of(proc + "/wchan");
  // With kernel symbols hidden, a sleep inside an open is all the program can wait in: for the
  // other end of a FIFO, or for a lease on a regular file (lease_hold.h) to be given up.
  if (!wchan.empty() && wchan != "0" && wchan.find("wait_for_partner") == std::string::npos &&
      wchan.find("break_lease") == std::string::npos) {
    return false;
  }
  long flags = flags_of_blocked_open(pid);
  if (flags < 0) return false;
  switch (end) {
    case FifoEnd::either:
      return true;
    case FifoEnd::reading:
      return (flags & O_ACCMODE) == O_RDONLY;
    case FifoEnd::writing:
      return (flags & O_ACCMODE) != O_RDONLY;
  }
  return false;
}

bool blocked_writing(pid_t pid, int fd) {
  if (process_state(pid) != 'S') return false;
  BlockedCall call = blocked_call(pid);
  return call.number == SYS_write && call.arguments[0] == static_cast<unsigned long>(fd);
}

// What procfs gives away of a sleeping child of ours; empty when it names the call it sleeps
// in, else why it does not.
std::string probe_blocked_calls() {
  pid_t child = fork();
  if (child < 0) return "no process to look at can be started";
  if (child == 0) {
    for (;;) pause();
  }
  const std::string syscall_path = "/proc/" + std::to_string(child) + "/syscall";
  std::string why;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (process_state(child) != 'S' && std::chrono::steady_clock::now() < deadline) {
    usleep(1000);
  }
  std::ifstream syscall(syscall_path);
  std::string line;
  if (process_state(child) != 'S') {
    why = "a paused process does not show as sleeping in /proc";
  } else if (!syscall) {
    why = syscall_path + " cannot be read: " + std::strerror(errno);
  } else if (!std::getline(syscall, line) || line.empty() ||
             !std::isdigit(static_cast<unsigned char>(line[0]))) {
    why = syscall_path + " does not name the call a sleeping process is in: \"" + line + "\"";
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (why.empty()) return why;
  return "procfs hides where a process waits (" + why +
         "), so no test can see the program held at a FIFO or a write";
}

// Looks every 2 ms until held() is true; false once timeout_ms have passed.
template <typename Held>
bool wait_until(Held held, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!held()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(2000);
  }
  return true;
}

// How often the process has gone to sleep; a sleeper that wakes and sleeps again adds one.
long voluntary_switches(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("voluntary_ctxt_switches:")) {
      return std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
    }
  }
  return -1;
}

}  // namespace

bool wait_until_held_at_open(pid_t pid, FifoEnd end, int timeout_ms) {
  return wait_until([&] { return blocked_opening(pid, end); }, timeout_ms);
}

bool wait_until_held_writing(pid_t pid, int fd, int timeout_ms) {
  return wait_until([&] { return blocked_writing(pid, fd); }, timeout_ms);
}

const char* why_holds_cannot_be_seen() {
  static const std::string why = probe_blocked_calls();
  return why.empty() ? nullptr : why.c_str();
}

bool feed_fifo(const std::string& path, const std::string& bytes, int timeout_ms) {
  // A reader that went away must not kill the test.
  signal(SIGPIPE, SIG_IGN);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int fd = -1;
  // Without a reader a non-blocking open fails with ENXIO instead of waiting for ever.
  while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
    if (errno != ENXIO || std::chrono::steady_clock::now() > deadline) return false;
    usleep(2000);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  return done == bytes.size();
}

std::optional<std::string> drain_fifo(const std::string& path, int timeout_ms) {
  // Non-blocking, so the open neither waits for a writer nor hangs the test without one.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string bytes;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    struct pollfd p {
      fd, POLLIN, 0
    };
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 && (p.revents & POLLHUP) != 0) {
      // The writer came and has closed its end.
      close(fd);
      return bytes;
    } else {
      usleep(2000);  // no writer yet
    }
  }
  close(fd);
  return std::nullopt;
}

bool running_as_root() {
  return geteuid() == 0;
}
uid_t unprivileged_uid() {
  return running_as_root() ? kNobody : geteuid();
}

BackgroundRun::BackgroundRun(const std::string& directory, const RunOptions& options) {
  int output[2];
  int console[2];
  if (pipe(output) != 0) throw std::runtime_error("pipe failed");
  if (options.standard_error_terminal) {
    // The terminal's reading end, read as the pipe would be, then its writing end.
    if (openpty(&console[0], &console[1], nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
  } else if (pipe(console) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // A pipe whose reader is gone before the program starts: its first write must fail, which
  // it would not if the test still held the read end then.
  if (options.standard_output == StandardOutput::closed_pipe) {
    close(output[0]);
    output[0] = -1;
  }
  const std::string program = program_for(options);
  pid_ = fork();
  if (pid_ == 0) {
    setsid();  // no controlling terminal, so the run has no console
    exec_program(program, directory, options, output[1], console[1]);
  }
  close(output[1]);
  close(console[1]);
  output_fd_ = output[0];
  console_fd_ = console[0];
}

BackgroundRun::~BackgroundRun() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_fd_ >= 0) close(output_fd_);
  if (console_fd_ >= 0) close(console_fd_);
}

void BackgroundRun::collect_streams(std::chrono::steady_clock::time_point deadline,
                                    RunResult& result) {
  // The pipes are small: both are read as the program fills them, so it never blocks on either.
  int* fds[2] = {&output_fd_, &console_fd_};
  std::string* streams[2] = {&result.standard_output, &result.console};
  while ((output_fd_ >= 0 || console_fd_ >= 0) && milliseconds_until(deadline) > 0) {
    // poll passes over a descriptor of -1.
    struct pollfd ends[2] = {{output_fd_, POLLIN, 0}, {console_fd_, POLLIN, 0}};
    if (poll(ends, 2, milliseconds_until(deadline)) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (ends[i].revents != 0) read_some(*fds[i], *streams[i]);
    }
  }
}

RunResult BackgroundRun::wait() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  RunResult result;
  collect_streams(deadline, result);
  int status = 0;
  // What is left of the time; at its end the program is killed, streams open or not.
  if (wait_with_timeout(pid_, milliseconds_until(deadline), &status) != 0) {
    result.exit_status = -2;
  } else {
    decode_status(status, result);
  }
  pid_ = -1;
  return result;
}

bool BackgroundRun::try_wait(RunResult* result) {
  int status = 0;
  if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_) return false;
  *result = RunResult{};
  // Ended: the pipes give what is in them and then their end.
  collect_streams(std::chrono::steady_clock::now() + std::chrono::seconds(60), *result);
  decode_status(status, *result);
  pid_ = -1;
  return true;
}

RunResult run_program_in(const std::string& directory, const RunOptions& options) {
  BackgroundRun run(directory, options);
  return run.wait();
}

TerminalRun::TerminalRun(const std::string& directory, const RunOptions& options) {
  int output[2];
  if (pipe(output) != 0) throw std::runtime_error("pipe failed");
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  const std::string program = program_for(options);
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    close(output[0]);
    // Standard error stays the terminal too; standard output is captured apart from it.
    exec_program(program, directory, options, output[1], -1);
  }
  close(output[1]);
  output_fd_ = output[0];
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

TerminalRun::~TerminalRun() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (output_fd_ >= 0) close(output_fd_);
}

void TerminalRun::type(const std::string& bytes) {
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("cannot type on the terminal");
  }
}

bool TerminalRun::press_break_while_held(int timeout_ms) {
  if (!wait_until_held_at_open(pid_, FifoEnd::either, timeout_ms)) return false;
  long before = voluntary_switches(pid_);
  type("\x03");
  // The signal wakes the program in its open, which starts again and waits once more.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (voluntary_switches(pid_) <= before) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(1000);
  }
  return wait_until_held_at_open(pid_, FifoEnd::either, timeout_ms);
}

void TerminalRun::read_available(int timeout_ms) {
  struct pollfd p {
    master_, POLLIN, 0
  };
  if (poll(&p, 1, timeout_ms) <= 0) return;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return;
    shown_.append(buffer, static_cast<std::size_t>(n));
  }
}

bool TerminalRun::wait_for(const std::string& text, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (shown_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    read_available(20);
    if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    if (ended_) {
      read_available(50);
      return shown_.find(text) != std::string::npos;
    }
  }
  return true;
}

int TerminalRun::wait_exit(int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!ended_) {
    read_available(20);
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      ended_ = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      ended_ = true;
      return -2;
    }
  }
  read_available(50);
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

unsigned TerminalRun::local_flags() const {
  struct termios settings {};
  tcgetattr(master_, &settings);
  return static_cast<unsigned>(settings.c_lflag);
}

std::string TerminalRun::standard_output() const {
  int flags = fcntl(output_fd_, F_GETFL);
  fcntl(output_fd_, F_SETFL, flags | O_NONBLOCK);
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(output_fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace quimbelo::testing
