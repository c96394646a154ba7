#include "support/lease_hold.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "support/temp_dir.h"

namespace quimbelo::testing {

LeaseHold::LeaseHold(const std::string& path, const std::string& bytes, HeldOpens held) {
  write_file(path, bytes);
  take(path, held);
}

LeaseHold::LeaseHold(const std::string& path, HeldOpens held) {
  take(path, held);
}

void LeaseHold::take(const std::string& path, HeldOpens held) {
  // The break of the lease is told to its holder by SIGIO, which would end the test; it looks
  // at nothing but the open it holds.
  std::signal(SIGIO, SIG_IGN);
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  type_ = held == HeldOpens::all ? F_WRLCK : F_RDLCK;
  if (fcntl(fd_, F_SETLEASE, type_) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

bool LeaseHold::intact() const {
  // While a break is under way the kernel already tells the type the lease is broken to.
  return fd_ >= 0 && fcntl(fd_, F_GETLEASE) == type_;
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
