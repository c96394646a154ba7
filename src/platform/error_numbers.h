#pragma once
// The numbers by which a file statement fails. 0 is success; 1 to 255 end the run with the
// error report and that exit status.

namespace quimbelo {

inline constexpr int kOk = 0;
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorTooManyOpenFiles = 4;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorOtherFailure = 100;  // any failure without a number of its own
inline constexpr int kErrorDiskFull = 101;      // the platform took fewer bytes than passed on
inline constexpr int kErrorInvalidNumber = 106;
inline constexpr int kErrorWriteProtected = 150;
inline constexpr int kErrorNotReady = 152;
inline constexpr int kErrorWriteFault = 160;
inline constexpr int kErrorReadFault = 161;
inline constexpr int kErrorGeneralFailure = 162;

// Not error numbers of a file but ways for the platform to end the run; they never reach the
// report or the exit status as such.
inline constexpr int kStopBreak = 256;  // the break key was pressed while the console showed output
inline constexpr int kStopTerminated = 257;  // the operating system asked the process to end

}  // namespace quimbelo
