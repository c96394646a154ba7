#pragma once
// A file's new content on its way to taking the old content's place (Env::create_replacement).
//
// The target is found once, at the start, by the walk of target_path.h, which applies the
// link protections and opens an existing file without waiting: what the walk refuses stops
// the replacement before anything is written. From then on everything is done relative to the
// directory the walk ended in. Only regular files are replaced; a FIFO with a reader and a
// character device are written directly (a FIFO without a reader, a socket, a block device
// and a directory are refused, see open_target).
//
// Durable (the settings): the bytes are gathered in memory. When the file was read under the
// same name (last_read.h), the write-back goes only to that file (same device and inode)
// and only while it still holds the bytes read: otherwise the close leaves it alone and gives
// kLeftAsChanged. The same bytes as the new ones leave it untouched. Otherwise they go to a
// new file beside it, which is flushed to disk, gets the old file's owner, extended
// attributes and finally its mode, and is renamed over it right after one last comparison
// with the bytes read. Where that new file could not be the same file (more than one hard
// link, a directory we may not write, an owner or attribute we cannot give it), the old file
// is rewritten in place (in_place_rewrite.h). A durable replacement needs a regular file.
//
// Quick (the screen file): the bytes stream to a new file beside the old one, which takes the
// old one's place by rename at the close, unflushed; where it could not be the same file, the
// old one is emptied and written directly. Flushed (a list another program makes: quimbelo-import's
// alone) streams the same way, but the new file is flushed to disk before its rename.
//
// At most one file descriptor is open at a time, besides the target's directory. Only a
// process killed between the new file's link and its rename leaves its short name
// (temporary_file.h) behind.
//
// The calling sequence, one replacement at a time, with a PendingReplacement that starts
// zeroed. Its fields are this file's functions' to change, and only system_error is the
// caller's to read (please keep it so); the caller gives the new bytes only through the handle
// or gather():
//
// 1. begin_replacement(replacement, name, kind, read, &handle) walks to the target and chooses
//    the way. Then one of:
//    - It failed: nothing was created or changed, nothing is pending, there is no handle.
//    - A character device or a FIFO with a reader (quick or flushed), or a file that no new
//      file could be the same file as (quick or flushed: already emptied): handle is that
//      file's own descriptor, nothing is pending, and the caller writes and closes it as any
//      other file (is_replacement_handle says no).
//    - Streaming (quick or flushed): handle is the new file's descriptor, to which the caller
//      writes directly. The old file is closed again; the target's directory stays open.
//    - Gathering (durable): handle is kGatheredReplacement, and gather() takes the bytes, up
//      to kDurableReplacementMaximum. The old file stays open, only read, and the directory.
// 2. A pending replacement ends by exactly one of these two, after which nothing is pending,
//    no descriptor of it is open and nothing new is left in the directory:
//    - complete_replacement: the new content takes the old content's place (a durable one may
//      instead leave the file alone and give kLeftAsChanged, no failure). After any failure
//      or stop, the old file (or no file) is what everyone sees, as before the begin.
//    - abandon_replacement: the new content is dropped, a named new file removed, the old
//      file left as it was. It does nothing when nothing is pending, so the end of a run may
//      always call it; begin_replacement calls it first, too.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

#include "platform/env.h"
#include "platform/error_numbers.h"
#include "platform/file_attributes.h"
#include "platform/last_read.h"
#include "platform/target_path.h"
#include "platform/temporary_file.h"

namespace quimbelo {

enum class ReplacementStage : uint8_t { none, gathering, streaming };

struct PendingReplacement {
  ReplacementStage stage;
  Replacement kind;
  TargetPath target;        // the directory and the name the walk ended at
  TargetFile old;           // gathering, in place: the old file, open; fd -1 when there is none
  const LastRead* read;     // gathering: the file read under the same name, or null
  TemporaryFile temporary;  // streaming: the new file
  bool has_old_mode;        // streaming: the new file takes the old file's mode at the close
  mode_t old_mode;
  uint8_t gathered[kDurableReplacementMaximum];
  std::size_t gathered_length;
  SystemError system_error;  // the errno of the last failure, if it had one
};

// The operations of the Env calls, with their error numbers. read is what was read last, or
// null.
ErrorNumber begin_replacement(PendingReplacement& replacement, const char* name, Replacement kind,
                              const LastRead* read, Handle* handle);
// Gathering: takes what room is left.
void gather(PendingReplacement& replacement, const uint8_t* bytes, std::size_t count,
            std::size_t* taken);
// The handle is that of the replacement: the one begin_replacement gave.
bool is_replacement_handle(const PendingReplacement& replacement, Handle handle);
ErrorNumber complete_replacement(PendingReplacement& replacement);
// Drops what is pending; the old file stays as it was.
void abandon_replacement(PendingReplacement& replacement);

}  // namespace quimbelo
