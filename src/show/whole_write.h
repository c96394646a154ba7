#pragma once
// Bytes written whole to a stream through the Env, however few each write takes.

#include <cstddef>
#include <cstdint>

#include "platform/env.h"

namespace quimbelo {

// Gives 0, or the errno of the write that failed (EIO for one that took nothing).
[[nodiscard]] int write_whole(Env& env, Handle handle, const uint8_t* bytes, std::size_t count);

}  // namespace quimbelo
