#include "platform/target_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error_numbers.h"
#include "platform/link_protection.h"
#include "platform/system_calls.h"

namespace quimbelo {

namespace {

// Not an errno value: an ending signal came while the walk waited.
constexpr int kTerminated = -1;

// The current directory is used as it is, so a plain name costs no descriptor.
int open_directory(int base, const char* path) {
  if (base == AT_FDCWD && std::strcmp(path, ".") == 0) return AT_FDCWD;
  return repeat_if_interrupted(
      [&] { return openat(base, path, O_PATH | O_DIRECTORY | O_CLOEXEC); });
}

// Gives the errno value of the failure, after closing fd and the walk's directory.
int give_up(TargetPath& target, int fd, int err) {
  if (fd >= 0) static_cast<void>(close_descriptor(fd));
  close_target(target);
  return err;
}

// Gives err after closing the descriptor of a link.
int drop_link(int link, int err) {
  static_cast<void>(close_descriptor(link));
  return err;
}

// Whether the protections let the open file (or the link) in directory_fd be used.
bool allowed(int directory_fd, const struct stat& status, uid_t user, bool link) {
  if (status.st_uid == user) return true;  // the common case needs no look at the directory
  struct stat directory;
  if (fstatat(directory_fd, "", &directory, AT_EMPTY_PATH) != 0) return false;
  return link ? may_follow_link(directory, status, user)
              : may_open_existing(directory, status, user);
}

// The content of the link that fd (opened with O_PATH | O_NOFOLLOW) is, NUL-terminated.
int read_link(int fd, PathBuffer& content) {
  ssize_t length = readlinkat(fd, "", content, sizeof content);
  if (length < 0) return errno;
  if (static_cast<std::size_t>(length) >= sizeof content) return ENAMETOOLONG;
  if (length == 0) return ENOENT;  // as the kernel treats an empty link
  content[length] = '\0';
  return 0;
}

// The step through the link named target.name: sets target to where it leads. Gives 0 (also
// when the name is no longer a link: then it is simply looked at again) or an errno value.
int follow_link(TargetPath& target, uid_t user) {
  int link = repeat_if_interrupted(
      [&] { return openat(target.directory_fd, target.name, O_PATH | O_NOFOLLOW | O_CLOEXEC); });
  if (link < 0) return errno == ENOENT ? 0 : errno;
  struct stat status;
  if (fstat(link, &status) != 0) return drop_link(link, errno);
  if (!S_ISLNK(status.st_mode)) return drop_link(link, 0);
  if (!allowed(target.directory_fd, status, user, true)) return drop_link(link, EACCES);
  PathBuffer content;
  int err = read_link(link, content);
  static_cast<void>(close_descriptor(link));
  if (err != 0) return err;
  PathBuffer directory;
  if (!directory_of(content, directory)) return ENAMETOOLONG;
  if (!last_part_of(content, target.name)) return ENAMETOOLONG;
  if (std::strchr(content, '/') == nullptr) return 0;  // the same directory
  int next = open_directory(content[0] == '/' ? AT_FDCWD : target.directory_fd, directory);
  if (next == -1) return errno;
  close_target(target);
  target.directory_fd = next;
  return 0;
}

// The file found at the end of the walk may be written: the protections let it, it is of a
// kind that is written, and it no longer waits for anything.
int accept_file(const TargetPath& target, TargetFile& file, uid_t user) {
  if (fstat(file.fd, &file.status) != 0) return errno;
  mode_t type = file.status.st_mode & S_IFMT;
  if (type == S_IFBLK) return EPERM;
  if (type == S_IFDIR) return EISDIR;
  if (!allowed(target.directory_fd, file.status, user, false)) return EACCES;
  if (type == S_IFREG) return 0;
  int flags = fcntl(file.fd, F_GETFL);
  if (flags < 0 || fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  return 0;
}

// A FIFO without a reader refuses at once; one the protections refuse says so instead, as a
// plain open would, which looks at the protections first.
int refused_without_reader(const TargetPath& target, uid_t user) {
  struct stat status;
  if (fstatat(target.directory_fd, target.name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      !allowed(target.directory_fd, status, user, false)) {
    return EACCES;
  }
  return ENXIO;
}

// A regular file that another process holds a lease on: opened again through a descriptor of
// the file itself, waiting for the lease. Gives 0 with file.fd open, or an errno value
// (kTerminated when an ending signal came while it waited).
int open_leased(const TargetPath& target, int access, TargetFile& file) {
  int path_fd = repeat_if_interrupted(
      [&] { return openat(target.directory_fd, target.name, O_PATH | O_NOFOLLOW | O_CLOEXEC); });
  if (path_fd < 0) return errno;
  struct stat status;
  int err = fstat(path_fd, &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : EWOULDBLOCK;
  if (err == 0) {
    WaitOutcome opened = reopen_waiting(path_fd, access | O_NOCTTY, &file.fd);
    err = opened.terminated ? kTerminated : opened.error.value;
  }
  static_cast<void>(close_descriptor(path_fd));
  return err;
}

// Splits the name into its directory, opened by the kernel, and its last part; nothing of the
// file itself is looked at yet.
int begin_walk(const char* name, TargetPath& target, TargetFile& file) {
  target.directory_fd = -1;
  file.fd = -1;
  file.exists = false;
  PathBuffer directory;
  if (!directory_of(name, directory) || !last_part_of(name, target.name)) return ENAMETOOLONG;
  target.directory_fd = open_directory(AT_FDCWD, directory);
  return target.directory_fd == -1 ? errno : 0;
}

int walk(const char* name, int access, TargetPath& target, TargetFile& file) {
  if (int err = begin_walk(name, target, file); err != 0) return err;
  const uid_t user = geteuid();
  for (int hops = 0;;) {
    if (file.fd < 0) {
      file.fd = repeat_if_interrupted([&] {
        return openat(target.directory_fd, target.name,
                      access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      });
    }
    if (file.fd >= 0) {
      file.exists = true;
      int err = accept_file(target, file, user);
      if (err == 0) return 0;
      int fd = file.fd;
      file.fd = -1;
      return give_up(target, fd, err);
    }
    int err = errno;
    if (err == EWOULDBLOCK) {
      err = open_leased(target, access, file);
      if (err == 0) continue;  // looked at once more, now that it is open
    }
    if (err == ENOENT) return 0;  // a free name: the new file is made there
    if (err == ENXIO) err = refused_without_reader(target, user);
    if (err != ELOOP) return give_up(target, -1, err);
    // The last part is a symbolic link.
    if (hops == kLinkHopsMaximum) return give_up(target, -1, ELOOP);
    ++hops;
    err = follow_link(target, user);
    if (err != 0) return give_up(target, -1, err);
  }
}

// What writing the existing file of this status would meet, found out without opening it for
// writing (a FIFO alone is opened, without waiting, to learn whether it has a reader).
int look_at_file(const TargetPath& target, const struct stat& status, uid_t user) {
  mode_t type = status.st_mode & S_IFMT;
  if (type == S_IFBLK) return EPERM;
  if (type == S_IFDIR) return EISDIR;
  if (type == S_IFSOCK) return ENXIO;
  if (!allowed(target.directory_fd, status, user, false)) return EACCES;
  if (type == S_IFIFO) {
    int fd = repeat_if_interrupted([&] {
      return openat(target.directory_fd, target.name,
                    O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    });
    if (fd < 0) return errno;
    static_cast<void>(close_descriptor(fd));
    return 0;
  }
  return faccessat(target.directory_fd, target.name, W_OK, 0) == 0 ? 0 : errno;
}

int look(const char* name, TargetPath& target, TargetFile& file) {
  if (int err = begin_walk(name, target, file); err != 0) return err;
  const uid_t user = geteuid();
  for (int hops = 0;;) {
    if (fstatat(target.directory_fd, target.name, &file.status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return 0;  // a free name
      return give_up(target, -1, errno);
    }
    if (!S_ISLNK(file.status.st_mode)) {
      file.exists = true;
      int err = look_at_file(target, file.status, user);
      return err == 0 ? 0 : give_up(target, -1, err);
    }
    if (hops == kLinkHopsMaximum) return give_up(target, -1, ELOOP);
    ++hops;
    int err = follow_link(target, user);
    if (err != 0) return give_up(target, -1, err);
  }
}

}  // namespace

SystemError look_at_target(const char* name, TargetPath& target, TargetFile& file) {
  return SystemError{look(name, target, file)};
}

WaitOutcome open_target(const char* name, int access, TargetPath& target, TargetFile& file) {
  int err = walk(name, access, target, file);
  if (err == kTerminated) return WaitOutcome{true, kNoSystemError};
  return WaitOutcome{false, SystemError{err}};
}

void close_target(TargetPath& target) {
  // Never AT_FDCWD, which is no descriptor of the walk's own.
  if (target.directory_fd >= 0) static_cast<void>(close_descriptor(target.directory_fd));
  target.directory_fd = -1;
}

}  // namespace quimbelo
