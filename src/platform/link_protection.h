#pragma once
// The kernel's protections of shared directories, as Debian sets them at boot
// (fs.protected_symlinks=1, fs.protected_regular=2, fs.protected_fifos=1), applied by the
// program itself to the files it writes, so that a run never does more than a plain
// open(path, O_WRONLY | O_CREAT) by the same user may do there, whatever the machine's own
// settings; the rule for links applies to the files it reads as well. Hard links stay the
// kernel's (fs.protected_hardlinks). The walk of target_path.h is their one user.

#include <sys/stat.h>
#include <sys/types.h>

namespace quimbelo {

// A symbolic link in a sticky directory that everyone may write is followed only when it
// belongs to the user or to the directory's owner.
[[nodiscard]] bool may_follow_link(const struct stat& directory, const struct stat& link,
                                   uid_t user);

// An existing regular file in a sticky directory that everyone or its group may write, or an
// existing FIFO in a sticky directory that everyone may write, is opened for writing only when
// it belongs to the user or to the directory's owner. Other kinds of file are not looked at.
[[nodiscard]] bool may_open_existing(const struct stat& directory, const struct stat& file,
                                     uid_t user);

}  // namespace quimbelo
