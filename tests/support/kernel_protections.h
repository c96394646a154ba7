#pragma once
// The kernel's protections of shared directories (fs.protected_symlinks, fs.protected_regular,
// fs.protected_fifos) set for the time of a test, and put back as they were when it ends,
// whether it passed or not. Needs root. The settings are the whole machine's: tests that set
// them take turns (a lock file that every test program on the machine shares), so that none
// saves what another has set for its own time.

#include <functional>
#include <string>

namespace quimbelo::testing {

class KernelProtections {
 public:
  // on: Debian's defaults (1, 2, 1); off: none of them (0, 0, 0).
  explicit KernelProtections(bool on);
  ~KernelProtections();
  KernelProtections(const KernelProtections&) = delete;
  KernelProtections& operator=(const KernelProtections&) = delete;

  // Whether all three could be set.
  bool set() const { return set_; }

 private:
  static constexpr int kCount = 3;
  int lock_fd_ = -1;
  std::string saved_[kCount];
  bool set_ = false;
};

// Runs body in a child process as the unprivileged user (nobody) and gives its result; false
// when the child could not become that user.
bool as_other_user(const std::function<bool()>& body);

}  // namespace quimbelo::testing
