#include "support/lease_hold.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "support/temp_dir.h"

namespace quimbelo::testing {

LeaseHold::LeaseHold(const std::string& path, const std::string& bytes, HeldOpens held) {
  write_file(path, bytes);
  // The break of the lease is told to its holder by SIGIO, which would end the test; it looks
  // at nothing but the open it holds.
  std::signal(SIGIO, SIG_IGN);
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  if (fcntl(fd_, F_SETLEASE, held == HeldOpens::all ? F_WRLCK : F_RDLCK) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

LeaseHold::~LeaseHold() {
  release();
}

void LeaseHold::release() {
  if (fd_ < 0) return;
  static_cast<void>(fcntl(fd_, F_SETLEASE, F_UNLCK));
  close(fd_);
  fd_ = -1;
}

}  // namespace quimbelo::testing
