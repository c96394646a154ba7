#pragma once
// A new file made beside the one it is to replace, which nobody sees until it is complete:
// made without a name (O_TMPFILE) and given one only to be renamed over the old file at once.
// Where the file system cannot make a file without a name, it gets a short name of its own
// from the start, but is made readable by its owner alone (0600) and gets its final mode only
// once it is complete (give_final_mode), after its owner, group and attributes.
//
// Everything is relative to the target's directory (target_path.h), so the length of the
// path to it never matters.

#include <sys/types.h>

#include <cstdint>

#include "platform/error_numbers.h"

namespace quimbelo {

// The short names of new files made beside a target, varied by attempt so that a name
// already taken is followed by another.
inline constexpr char kTemporaryPrefix[] = ".quimbelo-";
inline constexpr int kTemporaryNameLength = sizeof kTemporaryPrefix - 1 + 8;
using TemporaryName = char[kTemporaryNameLength + 1];
void temporary_name(uint32_t attempt, TemporaryName& name);

struct TemporaryFile {
  int fd;              // -1 when there is none
  int directory_fd;    // the directory it is made in; not owned here
  bool named;          // it has a name in the directory, which must go if the file is dropped
  TemporaryName name;  // that name
};

// Makes the empty file in the directory. Gives the errno value of a failure; EACCES or EPERM mean
// the directory may not be written.
SystemError make_temporary(int directory_fd, TemporaryFile& file);

// The mode of the complete file: the old file's, or for a file that replaces none the mode a
// newly created file gets (a nameless file has that from the start).
SystemError give_final_mode(TemporaryFile& file, const mode_t* old_mode);

// Gives the complete file its short name, if it has none yet.
SystemError name_temporary(TemporaryFile& file);

// Renames the named file over target (a name in the directory), replacing whatever held that
// name, and closes it. On a failure the file is dropped. Only a
// process killed between name_temporary and this leaves the short name behind.
SystemError rename_temporary(TemporaryFile& file, const char* target);

// Closes the file and removes its name, if it has one: nothing of it stays.
void drop_temporary(TemporaryFile& file);

}  // namespace quimbelo
