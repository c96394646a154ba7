/*
 * Cuts a path at its last slash into caller-owned buffers, checking that the part and its NUL fit
 * before copying: "a/b" gives "a" and "b".
 */
#include "platform/path_parts.h"

#include <cstring>

namespace quimbelo {

bool directory_of(const char* path, PathBuffer& directory) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    std::memcpy(directory, ".", 2);
    return true;
  }
  // For "/x" the slash itself is kept, since a length of 0 would leave an empty name.
  std::size_t length = slash == path ? 1 : static_cast<std::size_t>(slash - path);
  if (length >= sizeof directory) return false;
  std::memcpy(directory, path, length);
  directory[length] = '\0';
  return true;
}

bool last_part_of(const char* path, NameBuffer& name) {
  const char* slash = std::strrchr(path, '/');
  const char* last = slash == nullptr ? path : slash + 1;
  if (*last == '\0') last = ".";
  std::size_t length = std::strlen(last);
  if (length >= sizeof name) return false;
  std::memcpy(name, last, length + 1);
  return true;
}

}  // namespace quimbelo
