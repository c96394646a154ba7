#include "platform/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/system_calls.h"

namespace quimbelo {

namespace {

// How many names are tried before a directory counts as full of them.
constexpr uint32_t kNameAttempts = 64;

SystemError make_named(const char* directory, TemporaryFile& file) {
  for (uint32_t attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (!temporary_name(directory, attempt, file.name)) return SystemError{ENAMETOOLONG};
    file.fd = repeat_if_interrupted(
        [&] { return open(file.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666); });
    if (file.fd >= 0) {
      file.named = true;
      return kNoSystemError;
    }
    if (errno != EEXIST) return SystemError{errno};
  }
  return SystemError{EEXIST};
}

// Links the nameless file into directory under a fresh short name.
SystemError link_named(const char* directory, TemporaryFile& file) {
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", file.fd);  // always fits
  for (uint32_t attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (!temporary_name(directory, attempt, file.name)) return SystemError{ENAMETOOLONG};
    int result = repeat_if_interrupted(
        [&] { return linkat(AT_FDCWD, self, AT_FDCWD, file.name, AT_SYMLINK_FOLLOW); });
    if (result != 0 && errno == ENOENT) {
      // No /proc: linking the descriptor itself needs a privilege, which the caller may have.
      result = repeat_if_interrupted(
          [&] { return linkat(file.fd, "", AT_FDCWD, file.name, AT_EMPTY_PATH); });
    }
    if (result == 0) {
      file.named = true;
      return kNoSystemError;
    }
    if (errno != EEXIST) return SystemError{errno};
  }
  return SystemError{EEXIST};
}

}  // namespace

SystemError make_temporary(const char* directory, TemporaryFile& file) {
  file.named = false;
  file.fd = repeat_if_interrupted(
      [&] { return open(directory, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); });
  if (file.fd >= 0) return kNoSystemError;
  // EOPNOTSUPP: this file system cannot; EISDIR: this kernel does not know O_TMPFILE.
  if (errno != EOPNOTSUPP && errno != EISDIR) return SystemError{errno};
  return make_named(directory, file);
}

SystemError put_in_place(TemporaryFile& file, const char* directory, const char* target) {
  SystemError err = file.named ? kNoSystemError : link_named(directory, file);
  if (!err.failed() && repeat_if_interrupted([&] { return rename(file.name, target); }) != 0) {
    err = SystemError{errno};
  }
  if (err.failed()) {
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
  if (file.named) static_cast<void>(unlink(file.name));
  file.named = false;
}

}  // namespace quimbelo
