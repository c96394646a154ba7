#pragma once
// A file's new content on its way to taking the old content's place (Env::create_replacement).
//
// Durable (the settings): the bytes are gathered in memory. At the close they are compared
// with the file as it is then; the same bytes leave it untouched. Otherwise they go to a new
// file beside it, which is flushed to disk, gets the old file's owner, mode and extended
// attributes, and is renamed over it. Where that new file could not be the same file (more
// than one hard link, a directory we may not write, an owner or attribute we cannot give it),
// the old file is rewritten in place: the whole content in one write at its start, then cut to
// length and flushed, so at no moment does it lack its values.
//
// Quick (the screen file): the bytes stream to a new file beside the old one, which takes the
// old one's place by rename at the close, unflushed; where it could not be the same file, the
// old one is emptied and written directly.
//
// Either way a device or FIFO is written directly, and at most one descriptor is open at a
// time. Only a process killed between the new file's link and its rename leaves its short
// name (target_path.h) behind.

#include <cstddef>
#include <cstdint>

#include "platform/env.h"
#include "platform/errno_mapping.h"
#include "platform/error_numbers.h"
#include "platform/temporary_file.h"

namespace quimbelo {

enum class ReplacementStage : uint8_t { none, gathering, streaming };

struct PendingReplacement {
  ReplacementStage stage;
  PathBuffer target;        // the file replaced, behind any symbolic link
  PathBuffer directory;     // the directory it lies in, where the new file is made
  TemporaryFile temporary;  // streaming: the new file
  uint8_t gathered[kDurableReplacementMaximum];
  std::size_t gathered_length;
  SystemError system_error;  // the errno of the last failure, if it had one
};

// errno becomes the error number of the call, and is kept in replacement.system_error.
ErrorNumber replacement_error(PendingReplacement& replacement, SystemError err, FileCall call,
                              const char* name);

// The operations of the Env calls, with their error numbers. One replacement at a time: a
// new one drops what the previous one left pending.
ErrorNumber begin_replacement(PendingReplacement& replacement, const char* name, Replacement kind,
                              Handle* handle);
// Gathering: takes what room is left.
void gather(PendingReplacement& replacement, const uint8_t* bytes, std::size_t count,
            std::size_t* taken);
ErrorNumber complete_replacement(PendingReplacement& replacement);
// Drops what is pending; the old file stays as it was.
void abandon_replacement(PendingReplacement& replacement);

// The close of a durable replacement (durable_replacement.cpp).
ErrorNumber complete_durable(PendingReplacement& replacement);

}  // namespace quimbelo
