#pragma once
// Where the bytes of a file live, for a file that is to be written and for one that is to be
// read: the path resolved once, by the kernel, step by step from directory descriptors, with
// the link protections of link_protection.h.
//
// The directory part of a name is the kernel's to resolve. The last part is first looked at
// without opening it (fstatat, which waits for nothing); a symbolic link there is looked at
// through a descriptor of the link itself (its owner against its directory's, then its
// content), and the walk goes on from the directory it leads to, at most 40 links as the
// kernel follows them. Whether the file found may be used is decided from that look, before
// any open that could wait (for another process's lease on it), and decided again from the
// file once it is open. Nothing is looked up by name twice: the file is then created, renamed
// or rewritten relative to the directory the walk ended in. (The kernel counts the links of
// the directories on the way in the same 40; here each directory part has the kernel's own
// count, so a path that mixes links of both kinds may pass with more than 40 in all.)

#include <sys/stat.h>

#include "platform/error_numbers.h"
#include "platform/path_parts.h"

namespace quimbelo {

// As the kernel follows them for one path.
inline constexpr int kLinkHopsMaximum = 40;

struct TargetPath {
  // The directory the file lies in or is to be made in: AT_FDCWD for the current one, which
  // needs no descriptor of its own; -1 when none.
  int directory_fd;
  NameBuffer name;  // its name there, behind every symbolic link
};

// What open_target found at the end of the walk.
struct TargetFile {
  int fd;              // the existing file, open for writing; -1 when the name is free
  bool exists;         // a file has the name
  struct stat status;  // its status, when there is one
};

// Walks name as open(name, O_WRONLY | O_CREAT) by this process's user would, and opens the
// file there with access (O_WRONLY or O_RDWR) without creating or emptying it. Done leaves
// target.directory_fd open; a failure gives an errno value with nothing left open:
// - ELOOP past 40 links, ENAMETOOLONG and the like as the kernel gives them;
// - EACCES for what the link protections refuse;
// - ENXIO for a FIFO without a reader (it is opened without waiting) or a socket;
// - EISDIR for a directory, EPERM for a block device: neither is ever written.
// A FIFO or character device comes back in blocking mode, ready to be written. A regular file
// that another process holds a lease on is waited for, as a plain open waits, and an ending
// signal ends that wait (terminated); one that the protections refuse is refused at the look,
// and its lease is left alone.
WaitOutcome open_target(const char* name, int access, TargetPath& target, TargetFile& file);

// Walks name as open(name, O_RDONLY) by this process's user would with Debian's link
// protections, whatever the machine's own settings, and opens the regular file there for
// reading; file.fd and file.status are that file's. Nothing is left open but file.fd. A
// failure gives an errno value as open_target does (ENOENT for a name that nothing has), and
// EISDIR for a directory, EPERM for anything else that is not a regular file (a device, a FIFO,
// a socket): those are refused at the look, never opened. A lease is waited for as by
// open_target; without wait_for_lease, a leased file gives EWOULDBLOCK at once (the open has
// begun to break the lease, as any open of it for reading does).
WaitOutcome open_to_read(const char* name, TargetFile& file, bool wait_for_lease = true);

// quimbelo-check's: as open_target, but only looks, opening nothing but the directories and
// links on the way: the error that open_target would give now (the protections, the kinds
// refused, a read-only file), and the status of the file if one has the name (file.fd stays
// -1). Whether a FIFO has a reader is not looked at (that would take an open, which ends the
// stream of a reader waiting there): a FIFO that may be written gives 0, and its status says
// what it is.
SystemError look_at_target(const char* name, TargetPath& target, TargetFile& file);

// Closes the directory of a walk, if one is open.
void close_target(TargetPath& target);

}  // namespace quimbelo
