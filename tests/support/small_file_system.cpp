/*
 * Mounts a size-limited tmpfs on a fresh directory under /tmp, lets a test use up its space, and
 * detaches and removes it on destruction.
 */
#include "support/small_file_system.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace quimbelo::testing {

SmallFileSystem::SmallFileSystem(long bytes) {
  std::string pattern = "/tmp/quimbelo-fs-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // The namespace keeps the mount from everyone else, and from the machine should the test
  // die before it is undone.
  std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  // The order matters: a new namespace can still share mount events with its parent, so its mounts
  // become private before the tmpfs is added. A failed step skips the rest and leaves mounted_
  // false.
  mounted_ = unshare(CLONE_NEWNS) == 0 &&
             mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
             mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  rmdir(path_.c_str());
}

void SmallFileSystem::fill(const std::string& name) const {
  int fd = open(file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot make " + name);
  const std::string page(4096, 'f');
  // A short write still counts as progress; the call after it finds no room and ends the loop.
  while (write(fd, page.data(), page.size()) > 0) {
  }
  // Saved first because close may change errno.
  int err = errno;
  close(fd);
  if (err != ENOSPC) throw std::runtime_error("filling stopped with errno " + std::to_string(err));
}

}  // namespace quimbelo::testing
