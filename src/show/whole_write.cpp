#include "show/whole_write.h"

#include <cerrno>

namespace quimbelo {

int write_whole(Env& env, Handle handle, const uint8_t* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    std::size_t taken = 0;
    ErrorNumber error = env.pass_on(handle, bytes + done, count - done, &taken);
    if (error != kOk) {
      SystemError cause = env.last_system_error();
      return cause.failed() ? cause.value : EIO;
    }
    if (taken == 0) return EIO;  // a write that takes nothing would be made for ever
    done += taken;
  }
  return 0;
}

}  // namespace quimbelo
