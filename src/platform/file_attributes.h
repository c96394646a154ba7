#pragma once
// What a new file must carry over from the one it replaces, so the replacement is the same
// file to everyone: owner, group, mode and every extended attribute. POSIX ACLs live in the
// extended attributes (system.posix_acl_access), so they come along without a library.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "platform/error_numbers.h"

namespace quimbelo {

inline constexpr std::size_t kAttributeNamesSpace = 1024;
inline constexpr std::size_t kAttributeValuesSpace = 4096;
inline constexpr int kAttributeCountMaximum = 32;

struct CarriedAttributes {
  uid_t owner;
  gid_t group;
  mode_t mode;
  int count;
  char names[kAttributeNamesSpace];  // NUL-terminated names, one after the other
  uint8_t values[kAttributeValuesSpace];
  std::size_t value_lengths[kAttributeCountMaximum];
};

// Reads them from the open file whose status is given. False when they cannot all be read
// or do not fit here: then no new file can be the same file.
[[nodiscard]] bool read_attributes(int fd, const struct stat& status,
                                   CarriedAttributes& attributes);

// Gives the owner, the group and the extended attributes to the open new file; the errno
// value of the first that would not go, if any. The mode is the new file's last step, once it
// is complete (temporary_file.h): after the owner, whose change clears the set-user-ID and
// set-group-ID bits.
SystemError carry_over(int fd, const CarriedAttributes& attributes);

}  // namespace quimbelo
