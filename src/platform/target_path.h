#pragma once
// Where the bytes of a named file live, and the names of the new files made beside them.

#include <climits>
#include <cstdint>

#include "platform/error_numbers.h"

namespace quimbelo {

using PathBuffer = char[PATH_MAX];

// Follows the symbolic links of name's last part, so the link itself stays when the file it
// leads to is replaced; a link to a missing file leads to where that file is to be made.
// Gives the errno of a failure (ENAMETOOLONG, ELOOP). A name that cannot be looked at is taken
// as it is: the open that follows gives the failure its number.
SystemError resolve_target(const char* name, PathBuffer& target);

// The directory part of path: "." for a plain name, "/" for a name right under the root.
void directory_of(const char* path, PathBuffer& directory);

// The names of new files: one short name in directory, whatever the length of the target's
// name, varied by attempt so that a name already taken is followed by another. False when
// the path does not fit.
inline constexpr char kTemporaryPrefix[] = ".quimbelo-";
[[nodiscard]] bool temporary_name(const char* directory, uint32_t attempt, PathBuffer& name);

}  // namespace quimbelo
