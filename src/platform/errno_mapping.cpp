/*
 * One switch turns errno into an error number; the kind of call matters only for ENOENT and EIO,
 * and the name only when an open meets ENOENT.
 */
#include "platform/errno_mapping.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/error_numbers.h"
#include "platform/path_parts.h"

namespace quimbelo {

namespace {

// Whether the directory part of name exists; a name without "/" lies in the current one.
bool directory_of_exists(const char* name) {
  // A null name is treated like one in the current directory, so an open's ENOENT becomes
  // kErrorFileNotFound.
  if (name == nullptr || std::strchr(name, '/') == nullptr) return true;
  PathBuffer directory;
  if (!directory_of(name, directory)) return false;
  struct stat status;
  return stat(directory, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

ErrorNumber error_number_from_errno(SystemError err, FileCall call, const char* name) {
  switch (err.value) {
    case 0:
      return kOk;
    case ENOENT:
      // Opening a missing a/b.txt gives 2 when a is a directory and 3 when a is missing too; a
      // create gives 3 without looking.
      if (call == FileCall::open_existing && directory_of_exists(name)) return kErrorFileNotFound;
      return kErrorPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return kErrorAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrorDiskFull;
    case EROFS:
      return kErrorWriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return kErrorNotReady;
    case EIO:
      // The same EIO gives 160 for a write, 161 for a read and 162 for other calls.
      return call == FileCall::pass_on ? kErrorWriteFault
             : call == FileCall::fetch ? kErrorReadFault
                                       : kErrorGeneralFailure;
    default:
      return kErrorOtherFailure;
  }
}

}  // namespace quimbelo
