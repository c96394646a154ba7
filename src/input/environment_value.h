#pragma once
// One variable of the process environment, as the run looks it up (RA, for the screen file).

#include "platform/env.h"
#include "text/bounded_string.h"

namespace quimbelo {

// The value of the environment variable name (its letters taken in upper case, at most its
// first 31 bytes): the first entry that begins with exactly that name and "=". Empty when
// none does.
BoundedString environment_value(Env& env, TextView name);

}  // namespace quimbelo
