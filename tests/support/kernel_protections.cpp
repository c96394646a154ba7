/*
 * Swaps three kernel settings under an exclusive file lock, held from constructor to destructor so
 * the next holder saves restored values. Separately, a forked child runs a callback without root.
 */
#include "support/kernel_protections.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/program_runner.h"

namespace quimbelo::testing {

namespace {

constexpr const char* kSettings[] = {"/proc/sys/fs/protected_symlinks",
                                     "/proc/sys/fs/protected_regular",
                                     "/proc/sys/fs/protected_fifos"};
constexpr const char* kDebianDefaults[] = {"1", "2", "1"};

// Closes before testing the stream: the buffered write reaches the kernel only then, so a refusal
// shows up there.
bool write_setting(const char* path, const std::string& value) {
  std::ofstream out(path);
  out << value << "\n";
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

KernelProtections::KernelProtections(bool on) {
  lock_fd_ = open("/tmp/quimbelo-kernel-protections.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd_ < 0 || flock(lock_fd_, LOCK_EX) != 0) return;
  set_ = true;
  for (int i = 0; i < kCount; ++i) {
    std::ifstream in(kSettings[i]);
    // A setting that can't be read leaves its saved_ entry empty, and the destructor skips it.
    if (!(in >> saved_[i])) {
      set_ = false;
      continue;
    }
    if (!write_setting(kSettings[i], on ? kDebianDefaults[i] : "0")) set_ = false;
  }
}

KernelProtections::~KernelProtections() {
  for (int i = 0; i < kCount; ++i) {
    if (!saved_[i].empty()) static_cast<void>(write_setting(kSettings[i], saved_[i]));
  }
  if (lock_fd_ >= 0) close(lock_fd_);  // and with it the lock
}

bool as_other_user(const std::function<bool()>& body) {
  const uid_t uid = unprivileged_uid();
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The user id goes last, since without root the groups could no longer be changed.
    if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) _exit(2);
    // _exit keeps the child from running the parent's exit handlers.
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace quimbelo::testing
