/*
 * Decides from stat results and a user id alone, without system calls, so the statuses must
 * describe the very directory and entry about to be used.
 */
#include "platform/link_protection.h"

namespace quimbelo {

namespace {

bool sticky(const struct stat& directory) {
  return (directory.st_mode & S_ISVTX) != 0;
}
bool writable_by_everyone(const struct stat& directory) {
  return (directory.st_mode & S_IWOTH) != 0;
}
bool writable_by_group(const struct stat& directory) {
  return (directory.st_mode & S_IWGRP) != 0;
}

}  // namespace

bool may_follow_link(const struct stat& directory, const struct stat& link, uid_t user) {
  if (link.st_uid == user) return true;
  // Both bits are needed: 1777 goes on to the owner test, while 0777 or 1775 allows the link.
  if (!sticky(directory) || !writable_by_everyone(directory)) return true;
  return directory.st_uid == link.st_uid;
}

bool may_open_existing(const struct stat& directory, const struct stat& file, uid_t user) {
  bool regular = S_ISREG(file.st_mode);
  if (!regular && !S_ISFIFO(file.st_mode)) return true;
  if (!sticky(directory) || file.st_uid == user || file.st_uid == directory.st_uid) return true;
  // Mode 1777 refuses another user's file or FIFO; 1775 refuses only the regular file.
  if (writable_by_everyone(directory)) return false;
  // protected_regular=2 also covers directories that only their group may write.
  return !(regular && writable_by_group(directory));
}

}  // namespace quimbelo
