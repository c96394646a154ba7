#include "platform/failure_cause.h"

#include <cerrno>
#include <cstring>

#include "platform/error_numbers.h"

namespace quimbelo {

namespace {

// The errno that stands for each error number when the call itself gave none.
int typical_errno(int error_number) {
  switch (error_number) {
    case kErrorFileNotFound:
    case kErrorPathNotFound:
      return ENOENT;
    case kErrorTooManyOpenFiles:
      return EMFILE;
    case kErrorAccessDenied:
      return EACCES;
    case kErrorDiskFull:
      return ENOSPC;
    case kErrorWriteProtected:
      return EROFS;
    case kErrorNotReady:
      return ENXIO;
    case kErrorWriteFault:
    case kErrorReadFault:
    case kErrorGeneralFailure:
      return EIO;
    default:
      return 0;
  }
}

}  // namespace

const char* failure_cause(int error_number, int system_error) {
  if (error_number == kErrorInvalidNumber) return "Invalid number where line 3 is read";
  int err = system_error != 0 ? system_error : typical_errno(error_number);
  if (err == 0) return "Unexpected failure";
  return std::strerror(err);
}

}  // namespace quimbelo
