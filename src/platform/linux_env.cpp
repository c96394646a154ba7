#include "platform/linux_env.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/errno_mapping.h"
#include "platform/error_numbers.h"
#include "platform/system_calls.h"
#include "platform/target_path.h"

extern char** environ;

namespace quimbelo {

void LinuxEnv::start() {
  // A closed 0, 1 or 2 would be taken by the next file opened, and the report or the screen
  // file would land in it.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // open() gives the lowest free descriptor, fd itself once those below it are filled.
    // Without /dev/null the gap stays: nothing better can fill it.
    int null_fd = open("/dev/null", O_RDWR);
    if (null_fd < 0 || null_fd == fd) continue;
    if (repeat_if_interrupted([&] { return dup2(null_fd, fd); }) >= 0) {
      static_cast<void>(close_descriptor(null_fd));  // fd stays open: nothing is lost
    }
  }
  tzset();  // reads the time zone now, so the clock read later costs no file access
  install_signal_handling(saved_signals_);
  open_console(console_);
}

ErrorNumber LinuxEnv::failed(SystemError err, FileCall call, const char* name) {
  last_errno_ = err;
  return error_number_from_errno(err, call, name);
}

ErrorNumber LinuxEnv::waited(WaitOutcome outcome, FileCall call, const char* name) {
  if (outcome.terminated) return kStopTerminated;
  return outcome.done() ? kOk : failed(outcome.error, call, name);
}

SystemError LinuxEnv::last_system_error() {
  return last_errno_;
}

ErrorNumber LinuxEnv::open_existing(const char* name, Handle* handle) {
  // The walk of the written files, with the same link protections: what it refuses is refused
  // from a look at the name, before any open, so that nothing refused is ever waited for.
  TargetFile file;
  WaitOutcome opened = open_to_read(name, file, reads_wait_);
  *handle = file.fd;
  if (!opened.done()) return waited(opened, FileCall::open_existing, name);
  note_open(read_, name, *handle, file.status);
  return kOk;
}

ErrorNumber LinuxEnv::list_regular_files(const char* directory, std::vector<std::string>* names) {
  names->clear();
  int fd = repeat_if_interrupted(
      [&] { return open(directory, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return failed(SystemError{errno}, FileCall::open_existing, directory);
  DIR* listing = fdopendir(fd);
  if (listing == nullptr) {
    int err = errno;
    static_cast<void>(close_descriptor(fd));
    return failed(SystemError{err}, FileCall::other, directory);
  }
  for (const dirent* entry = readdir(listing); entry != nullptr; entry = readdir(listing)) {
    struct stat status;
    if (fstatat(fd, entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode)) {
      names->emplace_back(entry->d_name);
    }
  }
  closedir(listing);  // closes fd as well
  return kOk;
}

ErrorNumber LinuxEnv::create_file(const char* name, Handle* handle) {
  return waited(open_waiting(name, O_WRONLY | O_CREAT | O_TRUNC, 0666, handle), FileCall::create,
                name);
}

ErrorNumber LinuxEnv::create_replacement(const char* name, Replacement kind, Handle* handle) {
  ErrorNumber error = begin_replacement(replacement_, name, kind, &read_, handle);
  if (error != kOk) last_errno_ = replacement_.system_error;
  return error;
}

ErrorNumber LinuxEnv::fetch(Handle handle, uint8_t* buffer, std::size_t capacity,
                            std::size_t* got) {
  ErrorNumber error = waited(read_waiting(handle, buffer, capacity, got), FileCall::fetch, nullptr);
  if (error == kOk) note_fetched(read_, handle, buffer, *got);
  return error;
}

ErrorNumber LinuxEnv::pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                              std::size_t* taken) {
  if (handle == kConsole) {
    console_write(console_, bytes, count);
    *taken = count;
    return break_pending() ? kStopBreak : kOk;
  }
  if (handle == kGatheredReplacement) {
    if (terminate_requested()) return kStopTerminated;
    gather(replacement_, bytes, count, taken);
    return kOk;
  }
  return waited(write_waiting(handle, bytes, count, taken), FileCall::pass_on, nullptr);
}

ErrorNumber LinuxEnv::close(Handle handle) {
  if (handle == kConsole) return kOk;
  if (is_replacement_handle(replacement_, handle)) {
    ErrorNumber error = complete_replacement(replacement_);
    if (error != kOk) last_errno_ = replacement_.system_error;
    return error;
  }
  if (handle == read_.fd) read_.fd = -1;  // what was read stays known, for a write-back
  return failed(close_descriptor(handle), FileCall::close, nullptr);
}

void LinuxEnv::discard(Handle handle) {
  if (is_replacement_handle(replacement_, handle)) {
    abandon_replacement(replacement_);
  } else if (handle != kConsole) {
    if (handle == read_.fd) read_.fd = -1;
    static_cast<void>(close_descriptor(handle));  // given up: its failure changes nothing
  }
}

ErrorNumber LinuxEnv::is_character_device(Handle handle, bool* result) {
  if (handle == kConsole || handle == kGatheredReplacement) {
    *result = handle == kConsole;
    return kOk;
  }
  struct stat status;
  if (fstat(handle, &status) != 0) return failed(SystemError{errno}, FileCall::other, nullptr);
  *result = S_ISCHR(status.st_mode);
  return kOk;
}

ErrorNumber LinuxEnv::file_identity(Handle handle, uint64_t* device, uint64_t* inode) {
  struct stat status;
  if (handle < 0 || fstat(handle, &status) != 0) {
    *device = 0;
    *inode = 0;
    return handle < 0 ? kOk : failed(SystemError{errno}, FileCall::other, nullptr);
  }
  *device = status.st_dev;
  *inode = status.st_ino;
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
  // Neither call fails for the realtime clock and a time it gave; midnight would do if one did.
  struct timespec now {};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) now = timespec{};
  struct tm local {};
  if (localtime_r(&now.tv_sec, &local) == nullptr) local = tm{};
  return TimeOfDay{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                   static_cast<uint8_t>(local.tm_sec),
                   static_cast<uint8_t>(now.tv_nsec / 10000000)};
}

void LinuxEnv::finish() {
  abandon_replacement(replacement_);
  close_console(console_);
  restore_signal_handling(saved_signals_);
}

}  // namespace quimbelo
