#pragma once
// A path cut into the directory it names and its last part, the one place that cuts paths.

#include <climits>
#include <cstddef>

namespace quimbelo {

using PathBuffer = char[PATH_MAX];
// One name inside a directory, as the kernel allows it.
using NameBuffer = char[NAME_MAX + 1];

// The directory part of path: "." for a plain name, "/" for a name right under the root.
// False when it does not fit (it always does for a path shorter than PATH_MAX).
[[nodiscard]] bool directory_of(const char* path, PathBuffer& directory);

// The part after the last "/"; "." when path ends in "/", which then names the directory
// itself. False when that part is longer than a name can be (ENAMETOOLONG).
[[nodiscard]] bool last_part_of(const char* path, NameBuffer& name);

}  // namespace quimbelo
