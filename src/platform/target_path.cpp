#include "platform/target_path.h"

// This file's divisions, in this order. Please keep them so, and put what is added into the
// division it belongs to: one set of rules decides every refusal, and the walk that opens and
// the look that only looks both ask it, so that the two can never disagree.
//   1. The rules: what the status of a file or of a link says about its use, for reading or
//      for writing, under the link protections. Nowhere else in this file is a kind of file
//      refused or a protection applied.
//   2. Links: the step through one symbolic link of the last part.
//   3. The look: the last part resolved to a status, opening nothing but directories and links
//      (O_PATH), which waits for nothing.
//   4. The open: the file the look found and the rules let through, opened without waiting
//      but for a lease, and judged by the rules once more now that it is open.
//   5. The walks of target_path.h, made of the above.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error_numbers.h"
#include "platform/link_protection.h"
#include "platform/system_calls.h"

namespace quimbelo {

namespace {

// Not errno values: an ending signal came while the walk waited; the name changed between the
// look and the open, and is looked at again.
constexpr int kTerminated = -1;
constexpr int kLookAgain = -2;

enum class FileUse : uint8_t { reading, writing };

// ---- 1. The rules ----------------------------------------------------------------------------

// Whether the protections let the file (or the link) in directory_fd be used for writing (a
// link: followed at all).
bool allowed(int directory_fd, const struct stat& status, uid_t user, bool link) {
  if (status.st_uid == user) return true;  // the common case needs no look at the directory
  struct stat directory;
  if (fstatat(directory_fd, "", &directory, AT_EMPTY_PATH) != 0) return false;
  return link ? may_follow_link(directory, status, user)
              : may_open_existing(directory, status, user);
}

// The errno value that using the existing file of this status meets, 0 when it may be opened.
// Only a regular file is read; everything but a block device and a directory may be written
// where the protections let it.
int refusal(const TargetPath& target, const struct stat& status, FileUse use, uid_t user) {
  mode_t type = status.st_mode & S_IFMT;
  if (type == S_IFDIR) return EISDIR;
  if (use == FileUse::reading) return type == S_IFREG ? 0 : EPERM;
  if (type == S_IFBLK) return EPERM;
  if (!allowed(target.directory_fd, status, user, false)) return EACCES;
  if (type == S_IFSOCK) return ENXIO;  // as the kernel's open of a socket gives
  return 0;
}

// The errno value that following the link of this status meets, 0 when it may be followed:
// reads and writes alike.
int link_refusal(const TargetPath& target, const struct stat& link, uid_t user) {
  return allowed(target.directory_fd, link, user, true) ? 0 : EACCES;
}

// ---- 2. Links --------------------------------------------------------------------------------

// The current directory is used as it is, so a plain name costs no descriptor.
int open_directory(int base, const char* path) {
  if (base == AT_FDCWD && std::strcmp(path, ".") == 0) return AT_FDCWD;
  return repeat_if_interrupted(
      [&] { return openat(base, path, O_PATH | O_DIRECTORY | O_CLOEXEC); });
}

// Gives err after closing the descriptor of a link.
int drop_link(int link, int err) {
  static_cast<void>(close_descriptor(link));
  return err;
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
  if (int err = link_refusal(target, status, user); err != 0) return drop_link(link, err);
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

// ---- 3. The look -----------------------------------------------------------------------------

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

// The last part's status, behind every link the rules let the walk follow; hops counts the
// steps taken so far. Gives 0 with file.exists and file.status, 0 without file.exists for a
// free name, or an errno value.
int look_at_last_part(TargetPath& target, TargetFile& file, uid_t user, int& hops) {
  for (;;) {
    if (fstatat(target.directory_fd, target.name, &file.status, AT_SYMLINK_NOFOLLOW) != 0) {
      file.exists = false;
      return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(file.status.st_mode)) {
      file.exists = true;
      return 0;
    }
    if (hops == kLinkHopsMaximum) return ELOOP;
    ++hops;
    if (int err = follow_link(target, user); err != 0) return err;
  }
}

// The look and the rules together: 0 for a free name or a file that may be used.
int look_and_judge(TargetPath& target, TargetFile& file, FileUse use, uid_t user, int& hops) {
  int err = look_at_last_part(target, file, user, hops);
  if (err == 0 && file.exists) err = refusal(target, file.status, use, user);
  return err;
}

// ---- 4. The open -----------------------------------------------------------------------------

// Gives err after closing the file the open found.
int drop_file(TargetFile& file, int err) {
  static_cast<void>(close_descriptor(file.fd));
  file.fd = -1;
  return err;
}

// A regular file that another process holds a lease on, and that the rules let through: opened
// again through a descriptor of the file itself, waiting for the lease. Gives 0 with file.fd
// open, kLookAgain when the name no longer holds a regular file, or an errno value
// (kTerminated when an ending signal came while it waited).
int open_leased(const TargetPath& target, int access, FileUse use, uid_t user, TargetFile& file) {
  int path_fd = repeat_if_interrupted(
      [&] { return openat(target.directory_fd, target.name, O_PATH | O_NOFOLLOW | O_CLOEXEC); });
  if (path_fd < 0) return errno == ENOENT ? kLookAgain : errno;
  struct stat status;
  int err = fstat(path_fd, &status) != 0 ? errno
            : !S_ISREG(status.st_mode)   ? kLookAgain
                                         : refusal(target, status, use, user);
  if (err == 0) {
    WaitOutcome opened = reopen_waiting(path_fd, access | O_NOCTTY, &file.fd);
    err = opened.terminated ? kTerminated : opened.error.value;
  }
  static_cast<void>(close_descriptor(path_fd));
  return err;
}

// Opens the file that the look found and the rules let through, with access. Gives 0 with
// file.fd open, kLookAgain when the name changed since the look, or an errno value with
// nothing left open (EWOULDBLOCK for a leased file when the lease is not waited for).
int open_found(const TargetPath& target, int access, FileUse use, bool wait_for_lease, uid_t user,
               TargetFile& file) {
  file.fd = repeat_if_interrupted([&] {
    return openat(target.directory_fd, target.name,
                  access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  });
  if (file.fd < 0) {
    bool leased = errno == EWOULDBLOCK && wait_for_lease;
    int err = leased ? open_leased(target, access, use, user, file) : errno;
    if (err == ELOOP || err == ENOENT) return kLookAgain;  // now a link, or gone
    if (err != 0) return err;
  }
  // Judged once more: what is open now is what is used, whatever the look saw.
  if (fstat(file.fd, &file.status) != 0) return drop_file(file, errno);
  if (int err = refusal(target, file.status, use, user); err != 0) return drop_file(file, err);
  if (S_ISREG(file.status.st_mode)) return 0;
  // A FIFO or a character device, which is written in blocking mode.
  int flags = fcntl(file.fd, F_GETFL);
  if (flags < 0 || fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return drop_file(file, errno);
  return 0;
}

// ---- 5. The walks ----------------------------------------------------------------------------

// Gives the errno value of the failure, after closing the walk's directory.
int give_up(TargetPath& target, int err) {
  close_target(target);
  return err;
}

int walk(const char* name, int access, FileUse use, bool wait_for_lease, TargetPath& target,
         TargetFile& file) {
  if (int err = begin_walk(name, target, file); err != 0) return err;
  const uid_t user = geteuid();
  for (int hops = 0;;) {
    int err = look_and_judge(target, file, use, user, hops);
    if (err != 0) return give_up(target, err);
    if (!file.exists) return use == FileUse::writing ? 0 : give_up(target, ENOENT);
    err = open_found(target, access, use, wait_for_lease, user, file);
    if (err == 0) return 0;
    if (err != kLookAgain) return give_up(target, err);
    // A name that changes under the walk counts as a link, so a race cannot hold it for ever.
    if (hops == kLinkHopsMaximum) return give_up(target, ELOOP);
    ++hops;
  }
}

WaitOutcome outcome_of(int err) {
  if (err == kTerminated) return WaitOutcome{true, kNoSystemError};
  return WaitOutcome{false, SystemError{err}};
}

}  // namespace

WaitOutcome open_target(const char* name, int access, TargetPath& target, TargetFile& file) {
  return outcome_of(walk(name, access, FileUse::writing, true, target, file));
}

WaitOutcome open_to_read(const char* name, TargetFile& file, bool wait_for_lease) {
  TargetPath target;
  int err = walk(name, O_RDONLY, FileUse::reading, wait_for_lease, target, file);
  close_target(target);
  return outcome_of(err);
}

SystemError look_at_target(const char* name, TargetPath& target, TargetFile& file) {
  if (int err = begin_walk(name, target, file); err != 0) return SystemError{err};
  int hops = 0;
  int err = look_and_judge(target, file, FileUse::writing, geteuid(), hops);
  // The file's own permissions, which the open would meet; a FIFO is not opened to learn
  // whether a reader waits.
  if (err == 0 && file.exists && faccessat(target.directory_fd, target.name, W_OK, 0) != 0) {
    err = errno;
  }
  return SystemError{err == 0 ? 0 : give_up(target, err)};
}

void close_target(TargetPath& target) {
  // Never AT_FDCWD, which is no descriptor of the walk's own.
  if (target.directory_fd >= 0) static_cast<void>(close_descriptor(target.directory_fd));
  target.directory_fd = -1;
}

}  // namespace quimbelo
