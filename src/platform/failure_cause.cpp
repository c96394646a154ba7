/*
 * Turns a failed operation into text: an errno left by the call wins, otherwise a table picks a
 * likely errno for the error number, and strerror words whichever was found.
 */
#include "platform/failure_cause.h"

#include <cerrno>
#include <cstring>

#include "platform/error_numbers.h"

namespace quimbelo {

namespace {

// The errno that stands for each error number when the call itself gave none.
int typical_errno(ErrorNumber error) {
  switch (error) {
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

const char* failure_cause(ErrorNumber error, SystemError system_error) {
  // Decided before system_error is looked at, so an errno passed along cannot change this text.
  if (error == kErrorInvalidNumber) return "Invalid number where line 3 is read";
  int err = system_error.failed() ? system_error.value : typical_errno(error);
  if (err == 0) return "Unexpected failure";
  // strerror may reuse its buffer, so the text should be used before the next call to it.
  return std::strerror(err);
}

}  // namespace quimbelo
