#pragma once
// Where the bytes of a file that is to be written live: the path resolved once, by the kernel,
// step by step from directory descriptors, with the link protections of link_protection.h.
//
// The directory part of a name is the kernel's to resolve. The last part is opened without
// following a link; a symbolic link there is looked at through a descriptor of the link itself
// (its owner against its directory's, then its content), and the walk goes on from the
// directory it leads to, at most 40 links as the kernel follows them. Nothing is looked up by
// name twice: the file is then created, renamed or rewritten relative to the directory the
// walk ended in. (The kernel counts the links of the directories on the way in the same 40;
// here each directory part has the kernel's own count, so a path that mixes links of both
// kinds may pass with more than 40 in all.)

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
// signal ends that wait (terminated).
WaitOutcome open_target(const char* name, int access, TargetPath& target, TargetFile& file);

// As open_target, but only looks: the error that open_target would give now (the protections,
// the kinds refused, a read-only file, a FIFO without a reader), found out without opening the
// file for writing, and the status of the file if one has the name (file.fd stays -1). For a
// look that writes nothing, as quimbelo-check's audit.
SystemError look_at_target(const char* name, TargetPath& target, TargetFile& file);

// Closes the directory of a walk, if one is open.
void close_target(TargetPath& target);

}  // namespace quimbelo
