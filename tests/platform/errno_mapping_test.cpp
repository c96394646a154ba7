/*
 * Passes chosen errno values to error_number_from_errno and compares the ErrorNumber that comes
 * back. The values fall into three groups: those that give one number whatever the call, EIO,
 * which depends on the call alone, and ENOENT, which on opening an existing file also depends on
 * what the disk holds. No real file operation has to fail, since the errno is handed in; only the
 * ENOENT test builds a small directory tree for the mapping to look at.
 */
#include "platform/errno_mapping.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/error_numbers.h"
#include "support/temp_dir.h"

namespace quimbelo {
namespace {

// Written out by hand: a FileCall added to the enumeration is tested against the table below only
// once it is listed here too.
constexpr FileCall kEveryCall[] = {FileCall::open_existing, FileCall::create, FileCall::fetch,
                                   FileCall::pass_on,       FileCall::close,  FileCall::other};

TEST(ErrnoMapping, EachErrnoHasItsNumberWhateverTheCall) {
  struct Case {
    int err;
    ErrorNumber number;
  };
  // EIO and ENOENT are left out because their number varies with the call; they have tests of
  // their own below. The last entry is no errno Linux defines and must land in the catch-all like
  // EINVAL.
  const Case cases[] = {
      {0, kOk},
      {ENOTDIR, kErrorPathNotFound},
      {ENAMETOOLONG, kErrorPathNotFound},
      {ELOOP, kErrorPathNotFound},
      {EMFILE, kErrorTooManyOpenFiles},
      {ENFILE, kErrorTooManyOpenFiles},
      {EACCES, kErrorAccessDenied},
      {EPERM, kErrorAccessDenied},
      {EISDIR, kErrorAccessDenied},
      {ETXTBSY, kErrorAccessDenied},
      {ENOSPC, kErrorDiskFull},
      {EDQUOT, kErrorDiskFull},
      {EFBIG, kErrorDiskFull},
      {EROFS, kErrorWriteProtected},
      {ENXIO, kErrorNotReady},
      {ENODEV, kErrorNotReady},
      {ENOMEDIUM, kErrorNotReady},
      {EINVAL, kErrorOtherFailure},
      {EBADF, kErrorOtherFailure},
      {EAGAIN, kErrorOtherFailure},
      {EPIPE, kErrorOtherFailure},
      {ENOMEM, kErrorOtherFailure},
      {EEXIST, kErrorOtherFailure},
      {EOVERFLOW, kErrorOtherFailure},
      {99999, kErrorOtherFailure},
  };
  for (const Case& c : cases) {
    for (FileCall call : kEveryCall) {
      SCOPED_TRACE(::testing::Message() << "errno " << c.err << " call " << static_cast<int>(call));
      EXPECT_EQ(error_number_from_errno(SystemError{c.err}, call, "NAME.TXT"), c.number);
    }
  }
}

TEST(ErrnoMapping, AnInputOutputErrorDependsOnTheCall) {
  // An EIO needs no name to be mapped, so the two transfer calls pass null.
  EXPECT_EQ(error_number_from_errno(SystemError{EIO}, FileCall::pass_on, nullptr),
            kErrorWriteFault);
  EXPECT_EQ(error_number_from_errno(SystemError{EIO}, FileCall::fetch, nullptr), kErrorReadFault);
  for (FileCall call :
       {FileCall::open_existing, FileCall::create, FileCall::close, FileCall::other}) {
    SCOPED_TRACE(static_cast<int>(call));
    EXPECT_EQ(error_number_from_errno(SystemError{EIO}, call, "NAME.TXT"), kErrorGeneralFailure);
  }
}

// ENOENT when an existing file is opened tells a missing file (its directory is there) from a
// missing directory; when creating, only a directory can be missing.
TEST(ErrnoMapping, MissingFileOrMissingDirectory) {
  testing::TempDir dir;
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  // A regular file where a directory is expected: "plain/missing" has a parent that exists but
  // cannot hold files, so it counts as a missing path.
  dir.write("plain", "not a directory");
  struct Case {
    std::string name;
    ErrorNumber when_reading;
  };
  const Case cases[] = {
      {"NAME.TXT", kErrorFileNotFound},  // the current directory
      {dir.file("missing"), kErrorFileNotFound},
      {dir.file("sub/missing"), kErrorFileNotFound},
      {dir.file("sub/") + "/missing", kErrorFileNotFound},
      {dir.file("nodir/missing"), kErrorPathNotFound},
      {dir.file("sub/nodir/missing"), kErrorPathNotFound},
      {dir.file("plain/missing"), kErrorPathNotFound},
      {"/missing-at-the-root", kErrorFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_number_from_errno(SystemError{ENOENT}, FileCall::open_existing, c.name.c_str()),
              c.when_reading);
    EXPECT_EQ(error_number_from_errno(SystemError{ENOENT}, FileCall::create, c.name.c_str()),
              kErrorPathNotFound);
  }
  // These calls work on an open file and pass no name, so there is no directory to look up and the
  // answer is fixed.
  for (FileCall call : {FileCall::fetch, FileCall::pass_on, FileCall::close, FileCall::other}) {
    EXPECT_EQ(error_number_from_errno(SystemError{ENOENT}, call, nullptr), kErrorPathNotFound);
  }
}

}  // namespace
}  // namespace quimbelo
