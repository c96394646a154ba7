/*
 * Runs the built importer as a child process in a given directory and returns its exit status with
 * the bytes it wrote. The child's output streams go to two hidden files there, which the parent
 * reads and removes once the child has ended. With a terminal as output, standard output goes to a
 * pseudo-terminal instead and the returned list stays empty.
 */
#include "import/import_runs.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/temp_dir.h"

#ifndef QUIMBELO_IMPORT_BINARY
#error "QUIMBELO_IMPORT_BINARY must name the built importer"
#endif

namespace quimbelo::testing {

ImportRun run_importer(const std::string& directory, const std::vector<std::string>& arguments,
                       const std::string& input, ImportOutput output,
                       const std::vector<std::string>& wrapper) {
  const std::string out_path = directory + "/.import-stdout";
  const std::string err_path = directory + "/.import-stderr";
  std::vector<std::string> argv_strings = wrapper;
  argv_strings.push_back(QUIMBELO_IMPORT_BINARY);
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into argv_strings, which must be complete by now: adding a string later
  // could move the others.
  for (std::string& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  char path_variable[] = "PATH=/usr/bin:/bin";
  // The sanitizers' leak check stops the process to look at it, which a traced one cannot.
  char no_leak_check[] = "ASAN_OPTIONS=detect_leaks=0";
  // Without a wrapper the second element is null and ends the environment right after PATH.
  char* envp[] = {path_variable, wrapper.empty() ? nullptr : no_leak_check, nullptr};
  int terminal = -1;
  int terminal_peer = -1;
  if (output == ImportOutput::terminal &&
      openpty(&terminal, &terminal_peer, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("openpty failed");
  }
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Changing directory comes first, so that input and the arguments are taken relative to it.
    // Status 126 means that the set-up failed, 127 that the program could not be started.
    if (chdir(directory.c_str()) != 0) _exit(126);
    int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    int out = output == ImportOutput::terminal
                  ? terminal_peer
                  : open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (terminal >= 0) {
    close(terminal);
    close(terminal_peer);
  }
  ImportRun run;
  // A child ended by a signal has no exit status and gives -1.
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (output == ImportOutput::file) run.list = read_file(out_path);
  run.report = read_file(err_path);
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return run;
}

}  // namespace quimbelo::testing
