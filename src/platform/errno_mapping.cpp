#include "platform/errno_mapping.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/error_numbers.h"

namespace quimbelo {

namespace {

// Whether the directory part of name exists; a name without "/" lies in the current one.
bool directory_of_exists(const char* name) {
  const char* slash = name != nullptr ? std::strrchr(name, '/') : nullptr;
  if (slash == nullptr) return true;
  char directory[4096];
  std::size_t length = static_cast<std::size_t>(slash - name);
  if (length == 0) return true;  // "/" itself
  if (length >= sizeof directory) return false;
  std::memcpy(directory, name, length);
  directory[length] = '\0';
  struct stat status;
  return stat(directory, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

ErrorNumber error_number_from_errno(SystemError err, FileCall call, const char* name) {
  switch (err.value) {
    case 0:
      return kOk;
    case ENOENT:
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
      return call == FileCall::pass_on ? kErrorWriteFault
             : call == FileCall::fetch ? kErrorReadFault
                                       : kErrorGeneralFailure;
    default:
      return kErrorOtherFailure;
  }
}

}  // namespace quimbelo
