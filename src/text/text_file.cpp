/*
 * Opens, buffers and closes text files; reading and writing share the one buffer that is filled
 * and emptied here. A file is named first, then opened, or attached to a device, and closed at the
 * end, which passes on bytes still waiting. When reading, the buffer holds a fetched block and
 * buffer_position moves through it; when writing, buffer_used counts the waiting bytes.
 */
#include "text/text_file.h"

#include <cstring>

#include "platform/error_numbers.h"

namespace quimbelo {

namespace {

void reset_buffer(TextFile& file) {
  file.buffer_used = 0;
  file.buffer_position = 0;
  file.data_ended = false;
  file.block_offset = 0;
  file.line_ends = LineEnds::undecided;
}

enum class OpenMode { reading, writing, replacing };

// kind is only looked at when replacing.
ErrorNumber open_file(TextFile& file, Env& env, OpenMode mode,
                      Replacement kind = Replacement::quick) {
  reset_buffer(file);
  file.env = &env;
  file.device_output = false;
  file.replacing = mode == OpenMode::replacing;
  file.standard_stream = file.name[0] == '\0';
  if (file.standard_stream) {
    file.handle = mode == OpenMode::reading ? kStandardInput : kStandardOutput;
  } else {
    ErrorNumber error = mode == OpenMode::reading ? env.open_existing(file.name, &file.handle)
                        : mode == OpenMode::writing
                            ? env.create_file(file.name, &file.handle)
                            : env.create_replacement(file.name, kind, &file.handle);
    if (error != kOk) return error;  // the state stays closed
  }
  if (mode == OpenMode::reading) {
    file.state = FileState::reading;
    return kOk;
  }
  file.state = FileState::writing;
  // The state is already writing here, so if this query fails, close_file still closes the handle
  // of a named file.
  return env.is_character_device(file.handle, &file.device_output);
}

}  // namespace

void assign_file(TextFile& file, TextView name) {
  int n = 0;
  // A longer name is cut without an error; index 79, the last of the array's 80 bytes, stays free
  // for the NUL.
  while (n < name.length && n < kFileNameMaximum && name.bytes[n] != 0) {
    file.name[n] = static_cast<char>(name.bytes[n]);
    ++n;
  }
  file.name[n] = '\0';
  file.state = FileState::closed;
}

ErrorNumber open_for_reading(TextFile& file, Env& env) {
  return open_file(file, env, OpenMode::reading);
}
ErrorNumber open_for_writing(TextFile& file, Env& env) {
  return open_file(file, env, OpenMode::writing);
}
ErrorNumber open_for_replacing(TextFile& file, Env& env, Replacement kind) {
  return open_file(file, env, OpenMode::replacing, kind);
}

void attach_device(TextFile& file, Env& env, Handle handle) {
  reset_buffer(file);
  file.env = &env;
  file.handle = handle;
  // Marked as a standard stream so that close_file leaves the caller's handle open.
  file.standard_stream = true;
  file.device_output = true;
  file.replacing = false;
  file.state = FileState::writing;
}

ErrorNumber pass_on_buffer(TextFile& file) {
  std::size_t count = static_cast<std::size_t>(file.buffer_used);
  file.buffer_used = 0;  // empty afterwards in every case
  if (count == 0) return kOk;
  std::size_t taken = 0;
  ErrorNumber error = file.env->pass_on(file.handle, file.buffer, count, &taken);
  if (error != kOk) return error;
  // A short count without an error is reported as a full disk for a file, but accepted for a
  // device.
  if (!file.device_output && taken < count) return kErrorDiskFull;
  return kOk;
}

ErrorNumber fetch_if_used_up(TextFile& file) {
  if (file.buffer_position < file.buffer_used || file.data_ended) return kOk;
  // Adds the used-up block before the counters are cleared, so read_offset stays the same: 0 +
  // 65536 becomes 65536 + 0.
  file.block_offset += file.buffer_used;
  file.buffer_used = 0;
  file.buffer_position = 0;
  std::size_t got = 0;
  ErrorNumber error = file.env->fetch(file.handle, file.buffer, kReadBlockSize, &got);
  if (error != kOk) return error;
  file.buffer_used = static_cast<int>(got);
  if (got == 0) file.data_ended = true;
  // No read passes a Ctrl-Z: the block ends before it, and nothing after it is fetched.
  const void* ctrl_z = std::memchr(file.buffer, kCtrlZ, got);
  // With a Ctrl-Z at index 40 of 100 fetched bytes, buffer_used becomes 40; once those are read,
  // data_ended stops further fetches.
  if (ctrl_z != nullptr) {
    file.buffer_used = static_cast<int>(static_cast<const uint8_t*>(ctrl_z) - file.buffer);
    file.data_ended = true;
  }
  return kOk;
}

ErrorNumber close_file(TextFile& file) {
  // Waiting bytes go out before the handle is closed, because their failure decides whether a
  // replacement is discarded.
  ErrorNumber pass_on_error = file.state == FileState::writing ? pass_on_buffer(file) : kOk;
  ErrorNumber close_error = kOk;
  if (file.replacing && pass_on_error != kOk) {
    file.env->discard(file.handle);  // incomplete: the previous file stays
  } else if (!file.standard_stream) {
    close_error = file.env->close(file.handle);
  }
  file.state = FileState::closed;
  reset_buffer(file);
  return pass_on_error != kOk ? pass_on_error : close_error;  // the first failure wins
}

}  // namespace quimbelo
