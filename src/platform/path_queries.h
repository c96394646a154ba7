#pragma once
// quimbelo-check's questions about files and directories, which its look at the inputs asks
// without opening anything for writing; no other program uses them. Error numbers as the file
// calls give them (platform/error_numbers.h).

#include <cstdint>

#include "platform/env.h"
#include "platform/error_numbers.h"

namespace quimbelo {

// Makes path the current directory; gives the errno of a failure.
SystemError change_directory(const char* path);

[[nodiscard]] bool is_directory(const char* path);

// The error number that creating or replacing the file name would give now, 0 when it would
// succeed, and the errno behind it; found out without creating or changing anything, by the
// walk of a run's replacement (target_path.h): its link protections, its limits, and the
// kinds of file it refuses. *fifo (fifo may be null) tells of a FIFO that may be written,
// which is not opened to learn whether a reader waits there: a run writes it while one does,
// and otherwise meets ENXIO (kErrorNotReady).
ErrorNumber creation_error(const char* name, SystemError* system_error, bool* fifo);

// The size in bytes of an open file.
ErrorNumber file_size(Handle handle, int64_t* size);

// The errno that tells of a file too large for what is asked of it (EFBIG).
SystemError file_too_large_errno();

}  // namespace quimbelo
