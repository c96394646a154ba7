#include "platform/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/system_calls.h"

namespace quimbelo {

namespace {

// How many names are tried before a directory counts as full of them.
constexpr uint32_t kNameAttempts = 64;
constexpr mode_t kCreatedMode = 0666;  // less the umask, as for any file the program creates
constexpr mode_t kPrivateMode = 0600;

SystemError make_named(TemporaryFile& file) {
  for (uint32_t attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_name(attempt, file.name);
    file.fd = repeat_if_interrupted([&] {
      return openat(file.directory_fd, file.name,
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, kPrivateMode);
    });
    if (file.fd >= 0) {
      file.named = true;
      return kNoSystemError;
    }
    if (errno != EEXIST) return SystemError{errno};
  }
  return SystemError{EEXIST};
}

mode_t created_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return kCreatedMode & ~mask;
}

}  // namespace

void temporary_name(uint32_t attempt, TemporaryName& name) {
  // Only a name that is not taken is ever used (the file is made or linked exclusively), so
  // the clock and the attempt need only make a collision unlikely.
  struct timespec now {};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) now.tv_nsec = 0;  // the attempt still varies
  uint32_t mix = static_cast<uint32_t>(now.tv_nsec) ^ static_cast<uint32_t>(now.tv_sec << 20) ^
                 (attempt * 2654435761u);
  std::snprintf(name, sizeof name, "%s%08x", kTemporaryPrefix, mix);
}

SystemError make_temporary(int directory_fd, TemporaryFile& file) {
  file.named = false;
  file.directory_fd = directory_fd;
  file.fd = repeat_if_interrupted(
      [&] { return openat(directory_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kCreatedMode); });
  if (file.fd >= 0) return kNoSystemError;
  // EOPNOTSUPP: this file system cannot; EISDIR: this kernel does not know O_TMPFILE.
  if (errno != EOPNOTSUPP && errno != EISDIR) return SystemError{errno};
  return make_named(file);
}

SystemError give_final_mode(TemporaryFile& file, const mode_t* old_mode) {
  if (old_mode == nullptr && !file.named) return kNoSystemError;
  mode_t mode = old_mode != nullptr ? *old_mode : created_mode();
  if (repeat_if_interrupted([&] { return fchmod(file.fd, mode); }) == 0) return kNoSystemError;
  return SystemError{errno};
}

SystemError name_temporary(TemporaryFile& file) {
  if (file.named) return kNoSystemError;
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", file.fd);  // always fits
  for (uint32_t attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_name(attempt, file.name);
    int result = repeat_if_interrupted(
        [&] { return linkat(AT_FDCWD, self, file.directory_fd, file.name, AT_SYMLINK_FOLLOW); });
    if (result != 0 && errno == ENOENT) {
      // No /proc: linking the descriptor itself needs a privilege, which the caller may have.
      result = repeat_if_interrupted(
          [&] { return linkat(file.fd, "", file.directory_fd, file.name, AT_EMPTY_PATH); });
    }
    if (result == 0) {
      file.named = true;
      return kNoSystemError;
    }
    if (errno != EEXIST) return SystemError{errno};
  }
  return SystemError{EEXIST};
}

SystemError rename_temporary(TemporaryFile& file, const char* target) {
  if (repeat_if_interrupted(
          [&] { return renameat(file.directory_fd, file.name, file.directory_fd, target); }) != 0) {
    SystemError err{errno};
    drop_temporary(file);
    return err;
  }
  int fd = file.fd;
  file.fd = -1;
  file.named = false;
  return close_descriptor(fd);
}

void drop_temporary(TemporaryFile& file) {
  if (file.fd < 0) return;
  // Nothing more can go wrong that matters: the file is being given up, and the close of a
  // descriptor that was written without error frees it in any case.
  static_cast<void>(close_descriptor(file.fd));
  file.fd = -1;
  // A name that will not go (removed already, or the directory closed to us since) is nothing
  // this run can mend.
  if (file.named) static_cast<void>(unlinkat(file.directory_fd, file.name, 0));
  file.named = false;
}

}  // namespace quimbelo
