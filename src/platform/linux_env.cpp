#include "platform/linux_env.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/errno_mapping.h"
#include "platform/error_numbers.h"

extern char** environ;

namespace quimbelo {

namespace {

constexpr char kTemporarySuffix[] = ".XXXXXX";

// Opens name, waiting out signals that do not end the run.
int open_retrying(const char* name, int flags, mode_t mode, int* fd) {
  for (;;) {
    if (terminate_requested()) return kStopTerminated;
    *fd = open(name, flags | O_CLOEXEC | O_NOCTTY, mode);
    if (*fd >= 0) return kOk;
    if (errno != EINTR) return -1;
  }
}

// Where the bytes of name really live: a symbolic link is followed, so the link stays.
bool resolve_target(const char* name, char (&target)[PATH_MAX]) {
  char link[1];
  if (readlink(name, link, sizeof link) < 0) {
    // Not a link: the name itself.
    std::size_t length = std::strlen(name);
    if (length >= sizeof target) return false;
    std::memcpy(target, name, length + 1);
    return true;
  }
  return realpath(name, target) != nullptr;
}

bool build_temporary_name(const char* target, char (&temporary)[PATH_MAX]) {
  return std::snprintf(temporary, sizeof temporary, "%s%s", target, kTemporarySuffix) <
         static_cast<int>(sizeof temporary);
}

}  // namespace

void LinuxEnv::start() {
  // A closed 0, 1 or 2 would be taken by the next file opened, and the report or the screen
  // file would land in it.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      ::close(null_fd);
    }
  }
  tzset();  // reads the time zone now, so the clock read later costs no file access
  install_signal_handling(saved_signals_);
  open_console(console_);
}

int LinuxEnv::failed(int err, FileCall call, const char* name) {
  last_errno_ = err;
  return error_number_from_errno(err, call, name);
}

int LinuxEnv::last_system_error() {
  return last_errno_;
}

int LinuxEnv::open_existing(const char* name, Handle* handle) {
  int error = open_retrying(name, O_RDONLY, 0, handle);
  if (error < 0) return failed(errno, FileCall::open_existing, name);
  return error;
}

int LinuxEnv::create_file(const char* name, Handle* handle) {
  int error = open_retrying(name, O_WRONLY | O_CREAT | O_TRUNC, 0666, handle);
  if (error < 0) return failed(errno, FileCall::create, name);
  return error;
}

int LinuxEnv::create_replacement(const char* name, Handle* handle) {
  // Opening the original for writing, without emptying it, fails now for a read-only file or
  // file system, before anything is written.
  int original = -1;
  int error = open_retrying(name, O_WRONLY | O_CREAT, 0666, &original);
  if (error < 0) return failed(errno, FileCall::create, name);
  if (error != kOk) return error;
  struct stat status;
  if (fstat(original, &status) != 0) {
    int err = errno;
    ::close(original);
    return failed(err, FileCall::other, name);
  }
  *handle = original;
  // Anything but a regular file (a device, a FIFO) is simply written to.
  if (!S_ISREG(status.st_mode)) return kOk;

  PendingReplacement& r = replacement_;
  int temporary = -1;
  if (resolve_target(name, r.target) && build_temporary_name(r.target, r.temporary)) {
    temporary = mkostemp(r.temporary, O_CLOEXEC);
    int err = errno;
    // Only a directory closed to us forbids the file beside it; any other failure, such as a
    // full disk, must not turn into a rewrite that could lose the settings.
    if (temporary < 0 && err != EACCES && err != EPERM) {
      ::close(original);
      return failed(err, FileCall::create, name);
    }
  }
  // The new file must take the old one's place whole: its owner where that differs from ours,
  // and its mode.
  bool same_owner = status.st_uid == geteuid() && status.st_gid == getegid();
  if (temporary >= 0 && !same_owner && fchown(temporary, status.st_uid, status.st_gid) != 0) {
    ::close(temporary);
    unlink(r.temporary);
    temporary = -1;
  }
  if (temporary < 0) {
    // No file like it can be made beside it: rewrite the original in place.
    if (ftruncate(original, 0) == 0) return kOk;
    int err = errno;
    ::close(original);
    return failed(err, FileCall::create, name);
  }
  ::close(original);
  fchmod(temporary, status.st_mode & 07777);
  r.fd = temporary;
  *handle = temporary;
  return kOk;
}

int LinuxEnv::fetch(Handle handle, uint8_t* buffer, std::size_t capacity, std::size_t* got) {
  for (;;) {
    if (terminate_requested()) return kStopTerminated;
    ssize_t n = read(handle, buffer, capacity);
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return kOk;
    }
    if (errno != EINTR) return failed(errno, FileCall::fetch, nullptr);
  }
}

int LinuxEnv::pass_on(Handle handle, const uint8_t* bytes, std::size_t count, std::size_t* taken) {
  if (handle == kConsole) {
    console_write(console_, bytes, count);
    *taken = count;
    return break_pending() ? kStopBreak : kOk;
  }
  for (;;) {
    if (terminate_requested()) return kStopTerminated;
    // One call per block: what a short write took is what the file keeps.
    ssize_t n = write(handle, bytes, count);
    if (n >= 0) {
      *taken = static_cast<std::size_t>(n);
      return kOk;
    }
    if (errno != EINTR) return failed(errno, FileCall::pass_on, nullptr);
  }
}

int LinuxEnv::close(Handle handle) {
  if (handle == kConsole) return kOk;
  if (handle == replacement_.fd) return commit_replacement();
  // Linux frees the descriptor even when close reports EINTR, so it is never repeated.
  if (::close(handle) != 0 && errno != EINTR) {
    return failed(errno, FileCall::close, nullptr);
  }
  return kOk;
}

void LinuxEnv::discard(Handle handle) {
  if (handle == replacement_.fd) {
    abandon_replacement();
  } else if (handle != kConsole) {
    ::close(handle);
  }
}

int LinuxEnv::commit_replacement() {
  PendingReplacement& r = replacement_;
  // The new bytes are on disk before they take the old file's place.
  int err = 0;
  if (fsync(r.fd) != 0) err = errno;
  if (::close(r.fd) != 0 && err == 0 && errno != EINTR) err = errno;
  r.fd = -1;
  if (err == 0 && rename(r.temporary, r.target) != 0) err = errno;
  if (err != 0) {
    unlink(r.temporary);
    return failed(err, FileCall::close, nullptr);
  }
  return kOk;
}

void LinuxEnv::abandon_replacement() {
  PendingReplacement& r = replacement_;
  if (r.fd < 0) return;
  ::close(r.fd);
  unlink(r.temporary);
  r.fd = -1;
}

int LinuxEnv::is_character_device(Handle handle, bool* result) {
  if (handle == kConsole) {
    *result = true;
    return kOk;
  }
  struct stat status;
  if (fstat(handle, &status) != 0) return failed(errno, FileCall::other, nullptr);
  *result = S_ISCHR(status.st_mode);
  return kOk;
}

void LinuxEnv::clear_screen() {
  console_clear(console_);
}

bool LinuxEnv::take_break() {
  return take_break_pending();
}

void LinuxEnv::discard_keystrokes() {
  console_discard_keystrokes(console_);
}

const char* const* LinuxEnv::environment() {
  return environ;
}

TimeOfDay LinuxEnv::time_of_day() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local {};
  localtime_r(&now.tv_sec, &local);
  return TimeOfDay{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                   static_cast<uint8_t>(local.tm_sec),
                   static_cast<uint8_t>(now.tv_nsec / 10000000)};
}

void LinuxEnv::finish() {
  abandon_replacement();
  close_console(console_);
  restore_signal_handling(saved_signals_);
}

}  // namespace quimbelo
