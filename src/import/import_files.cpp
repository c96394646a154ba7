/*
 * Moves whole byte strings between memory and a named file or a standard stream, all through Env.
 * Reading gathers blocks until a fetch gives nothing, and writing repeats until every byte is
 * taken. Both hand back a FileFailure, whose system error is picked up straight after the failing
 * call and before any clean-up.
 */
#include "import/import_files.h"

#include "platform/error_numbers.h"

namespace quimbelo {

namespace {

constexpr std::size_t kBlock = 65536;

FileFailure failure(Env& env, ErrorNumber error) {
  return FileFailure{error, error == kOk ? kNoSystemError : env.last_system_error()};
}

ErrorNumber pass_all(Env& env, Handle handle, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // With whole pieces taken, 150000 bytes go as 65536, 65536 and 18928.
    std::size_t count = bytes.size() - done < kBlock ? bytes.size() - done : kBlock;
    std::size_t taken = 0;
    ErrorNumber error =
        env.pass_on(handle, reinterpret_cast<const uint8_t*>(bytes.data()) + done, count, &taken);
    if (error != kOk) return error;
    // Without this, a call that succeeds but takes nothing would repeat forever.
    if (taken == 0) return kErrorDiskFull;
    done += taken;
  }
  return kOk;
}

}  // namespace

FileFailure read_whole_input(Env& env, const char* name, std::string& bytes) {
  bytes.clear();
  Handle handle = kStandardInput;
  if (name != nullptr) {
    ErrorNumber error = env.open_existing(name, &handle);
    if (error != kOk) return failure(env, error);
  }
  uint8_t block[kBlock];
  for (;;) {
    std::size_t got = 0;
    ErrorNumber error = env.fetch(handle, block, sizeof block, &got);
    if (error != kOk) {
      // Built before the discard, so that the discard cannot replace the system error it reports.
      FileFailure f = failure(env, error);
      if (name != nullptr) env.discard(handle);
      return f;
    }
    if (got == 0) break;
    bytes.append(reinterpret_cast<const char*>(block), got);
  }
  // Standard input was not opened here, so it is not closed either.
  return failure(env, name != nullptr ? env.close(handle) : kOk);
}

FileFailure write_list(Env& env, const char* name, const std::string& list) {
  if (name == nullptr) return failure(env, pass_all(env, kStandardOutput, list));
  Handle handle = 0;
  ErrorNumber error = env.create_replacement(name, Replacement::flushed, &handle);
  if (error != kOk) return failure(env, error);
  error = pass_all(env, handle, list);
  if (error != kOk) {
    FileFailure f = failure(env, error);
    env.discard(handle);  // the old list stays as it was
    return f;
  }
  // A failed close fails the whole write, even though every byte was taken.
  return failure(env, env.close(handle));
}

}  // namespace quimbelo
