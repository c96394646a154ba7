#pragma once
// What a file is besides its bytes, as the tests set and compare it: its status, its extended
// attributes, and a POSIX ACL in the form the kernel keeps it in (system.posix_acl_access).

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quimbelo::testing {

// stat() of path, following symbolic links; a zeroed status when there is none.
inline struct stat file_status(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) status = {};
  return status;
}

// The mask the process creates files under.
inline mode_t current_umask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

inline std::optional<std::string> extended_attribute(const std::string& path,
                                                     const std::string& name) {
  char value[4096];
  ssize_t length = getxattr(path.c_str(), name.c_str(), value, sizeof value);
  if (length < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(length));
}

// False when the file system keeps no such attributes.
inline bool set_extended_attribute(const std::string& path, const std::string& name,
                                   const std::string& value) {
  return setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

inline constexpr char kAccessAcl[] = "system.posix_acl_access";

// An access ACL: owner rw, the user uid rw, group r, mask rw, others r (version 2, entries of
// tag, permissions and id in little-endian order, sorted by tag).
inline std::string acl_letting_write(uint32_t uid) {
  std::string acl;
  auto put = [&acl](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  };
  constexpr uint32_t kNoId = 0xFFFFFFFF;
  put(2, 4);
  const uint32_t entries[][3] = {
      {0x01, 6, kNoId}, {0x02, 6, uid}, {0x04, 4, kNoId}, {0x10, 6, kNoId}, {0x20, 4, kNoId}};
  for (const auto& entry : entries) {
    put(entry[0], 2);
    put(entry[1], 2);
    put(entry[2], 4);
  }
  return acl;
}

}  // namespace quimbelo::testing
