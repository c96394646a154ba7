#include "support/system_call_trace.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include "support/temp_dir.h"

namespace quimbelo::testing {

namespace {

// Quiet, its own trace to a file or nowhere, following no children (the program has none).
std::vector<std::string> strace_command(const std::string& trace_file) {
  return {strace_path(), "-qq", "-o", trace_file.empty() ? "/dev/null" : trace_file};
}

// The sanitizers' leak check stops the traced process to look at it, which a traced process
// cannot; the rest of their checks stay.
void allow_tracing(RunOptions& options) {
  if (built_with_sanitizers()) options.environment.push_back("ASAN_OPTIONS=detect_leaks=0");
}

}  // namespace

std::string strace_path() {
  for (const char* path : {"/usr/bin/strace", "/bin/strace"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return "";
}

bool strace_usable() {
  static const bool usable =
      !strace_path().empty() &&
      std::system((strace_path() + " -qq -o /dev/null /bin/true >/dev/null 2>&1").c_str()) == 0;
  return usable;
}

namespace {

// The calls of a trace file, each named and numbered.
std::vector<SystemCall> parse_trace(const std::string& trace) {
  std::vector<SystemCall> calls;
  std::map<std::string, int> counts;
  for (std::size_t start = 0; start < trace.size();) {
    std::size_t end = trace.find('\n', start);
    if (end == std::string::npos) end = trace.size();
    std::string line = trace.substr(start, end - start);
    start = end + 1;
    // A call's line begins with its name and "("; signals and the exit begin otherwise.
    std::size_t paren = line.find('(');
    if (paren == std::string::npos || paren == 0) continue;
    std::string name = line.substr(0, paren);
    if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) {
      continue;
    }
    calls.push_back(SystemCall{name, ++counts[name], line});
  }
  return calls;
}

}  // namespace

std::vector<SystemCall> trace_run(const std::string& directory, RunOptions options) {
  TempDir trace_dir;
  const std::string trace_file = trace_dir.file("trace");
  options.wrapper = strace_command(trace_file);
  allow_tracing(options);
  RunResult result = run_program_in(directory, options);
  if (result.exit_status != 0) {
    throw std::runtime_error("the traced run ended with " + std::to_string(result.exit_status) +
                             ": " + result.standard_output);
  }
  return parse_trace(read_file(trace_file));
}

std::vector<SystemCall> trace_refused_run(const std::string& directory, const std::string& name,
                                          const std::vector<int>& numbers, const std::string& error,
                                          RunResult* result, RunOptions options) {
  TempDir trace_dir;
  const std::string trace_file = trace_dir.file("trace");
  options = refused_at(name, numbers, error, options);
  options.wrapper[3] = trace_file;  // in place of strace_command's /dev/null
  *result = run_program_in(directory, options);
  return parse_trace(read_file(trace_file));
}

RunOptions signalled_at(const SystemCall& call, int signal_number, RunOptions options) {
  options.wrapper = strace_command("");
  options.wrapper.push_back("-e");
  options.wrapper.push_back("inject=" + call.name + ":signal=" + std::to_string(signal_number) +
                            ":when=" + std::to_string(call.number));
  allow_tracing(options);
  return options;
}

RunOptions refused_at(const std::string& name, const std::vector<int>& numbers,
                      const std::string& error, RunOptions options) {
  if (numbers.empty()) throw std::invalid_argument("no call to refuse");
  // One injection per name: a first..last+step series that meets exactly these numbers.
  std::string when = std::to_string(numbers.front());
  if (numbers.size() > 1) {
    int step = numbers[1] - numbers[0];
    for (std::size_t i = 1; i < numbers.size(); ++i) {
      if (numbers[i] - numbers[i - 1] != step) throw std::invalid_argument("uneven numbers");
    }
    when += ".." + std::to_string(numbers.back()) + "+" + std::to_string(step);
  }
  options.wrapper = strace_command("");
  options.wrapper.push_back("-e");
  options.wrapper.push_back("inject=" + name + ":error=" + error + ":when=" + when);
  allow_tracing(options);
  return options;
}

}  // namespace quimbelo::testing
