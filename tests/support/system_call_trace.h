#pragma once
// The system calls of a run, as strace records them, and runs that strace kills or refuses
// at one chosen call: strace counts the calls of each name apart, so a call is its name and
// its number among the calls of that name.

#include <string>
#include <vector>

#include "support/program_runner.h"

namespace quimbelo::testing {

struct SystemCall {
  std::string name;  // as strace names it: openat, newfstatat, pwrite64 ...
  int number = 0;    // 1 for the first call of that name in the run
  std::string line;  // the whole line of the trace
};

// strace's path, or empty when it is not installed.
std::string strace_path();
// Whether strace is installed and may trace here (a container may forbid it).
bool strace_usable();

// Runs the program under strace in directory and gives its calls in order.
std::vector<SystemCall> trace_run(const std::string& directory, RunOptions options = {});

// The options of a run that strace gives signal_number at the entry of call.
RunOptions signalled_at(const SystemCall& call, int signal_number, RunOptions options = {});

// The options of a run in which the calls named name with the given numbers fail with the
// errno name error (such as "EOPNOTSUPP"), as if the system refused them.
RunOptions refused_at(const std::string& name, const std::vector<int>& numbers,
                      const std::string& error, RunOptions options = {});

// As refused_at, and the calls of that run as trace_run gives them; the run's result in
// *result.
std::vector<SystemCall> trace_refused_run(const std::string& directory, const std::string& name,
                                          const std::vector<int>& numbers, const std::string& error,
                                          RunResult* result, RunOptions options = {});

}  // namespace quimbelo::testing
