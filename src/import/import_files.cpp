/*
 * Writes the list through a buffer and remembers the first failure. open_list comes first, then
 * add_to_list for each entry, then finish_list, which either closes the replacement or discards
 * it. Callers may go on adding after a failure, since finish_list still reports it.
 */
#include "import/import_files.h"

#include <cerrno>

#include "platform/program_messages.h"

namespace quimbelo {

namespace {

constexpr std::size_t kBlock = 65536;

// After a failure the buffer is emptied without being written, so it does not grow while entries
// keep coming.
void pass_buffer(Env& env, ListWriter& list) {
  if (list.failure.error == kOk) {
    list.failure =
        failure_of(env, write_whole(env, list.handle, list.buffer.data(), list.buffer.size()));
  }
  list.buffer.clear();
}

}  // namespace

// Call this straight after the call that gave the error, before another one can change the system
// error.
FileFailure failure_of(Env& env, ErrorNumber error) {
  return FileFailure{error, error == kOk ? kNoSystemError : env.last_system_error()};
}

FileFailure open_list(Env& env, const char* name, ListWriter& list) {
  list.name = name;
  list.handle = kStandardOutput;
  list.open = false;
  list.buffer.clear();
  list.buffer.reserve(kBlock + 512);  // a block and the entry that fills it
  list.failure = FileFailure{kOk, kNoSystemError};
  if (name != nullptr) {
    list.failure =
        failure_of(env, env.create_replacement(name, Replacement::flushed, &list.handle));
    list.open = list.failure.error == kOk;
  }
  return list.failure;
}

void add_to_list(Env& env, ListWriter& list, const std::string& line) {
  list.buffer += line;
  list.buffer += "\r\n";
  if (list.buffer.size() >= kBlock) pass_buffer(env, list);
}

FileFailure finish_list(Env& env, ListWriter& list, bool keep) {
  if (keep) pass_buffer(env, list);
  list.buffer.clear();
  if (!list.open) return list.failure;
  // Cleared before the handle is given up, so a second call neither closes nor discards it again.
  list.open = false;
  if (!keep || list.failure.error != kOk) {
    env.discard(list.handle);  // the old list stays as it was
    return list.failure;
  }
  // Closing can fail too, and that counts as a failure of the whole list.
  list.failure = failure_of(env, env.close(list.handle));
  return list.failure;
}

bool is_directory_failure(const FileFailure& failure) {
  return failure.error != kOk && failure.system_error.value == EISDIR;
}

}  // namespace quimbelo
