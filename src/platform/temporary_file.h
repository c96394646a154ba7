#pragma once
// A new file made beside the one it is to replace, which nobody sees until it is complete:
// made without a name (O_TMPFILE) and given one only to be renamed over the old file at once.
// Where the file system cannot make a file without a name, it gets a short name of its own
// from the start.

#include "platform/error_numbers.h"
#include "platform/target_path.h"

namespace quimbelo {

struct TemporaryFile {
  int fd;           // -1 when there is none
  bool named;       // it has a name in the directory, which must go if the file is dropped
  PathBuffer name;  // that name
};

// Makes the empty file in directory, with the mode a newly created file gets. Gives the errno
// of a failure; EACCES or EPERM mean the directory may not be written.
SystemError make_temporary(const char* directory, TemporaryFile& file);

// Gives the complete file the name target in one step, replacing whatever held that name, and
// closes it. Gives the errno of a failure; on a failure before the rename the file is dropped.
// Only a process killed between the link and the rename leaves the short name behind.
SystemError put_in_place(TemporaryFile& file, const char* directory, const char* target);

// Closes the file and removes its name, if it has one: nothing of it stays.
void drop_temporary(TemporaryFile& file);

}  // namespace quimbelo
