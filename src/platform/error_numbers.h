#pragma once
// The program's three kinds of result number, each a type of its own so that the compiler
// keeps them apart and warns of one that is dropped: the error number of a file statement,
// the operating system's errno value, and the outcome of a system call that may wait.

#include <cstdint>

namespace quimbelo {

// What a file call or statement gives: kOk, the number of a failure (1 to 255, which ends the
// run with the error report and that exit status), one of the stops below, or kLeftAsChanged.
enum class [[nodiscard]] ErrorNumber : uint16_t{};

inline constexpr ErrorNumber kOk{0};
inline constexpr ErrorNumber kErrorFileNotFound{2};
inline constexpr ErrorNumber kErrorPathNotFound{3};
inline constexpr ErrorNumber kErrorTooManyOpenFiles{4};
inline constexpr ErrorNumber kErrorAccessDenied{5};
inline constexpr ErrorNumber kErrorOtherFailure{100};  // any failure without a number of its own
inline constexpr ErrorNumber kErrorDiskFull{101};  // the platform took fewer bytes than passed on
inline constexpr ErrorNumber kErrorInvalidNumber{106};
inline constexpr ErrorNumber kErrorWriteProtected{150};
inline constexpr ErrorNumber kErrorNotReady{152};
inline constexpr ErrorNumber kErrorWriteFault{160};
inline constexpr ErrorNumber kErrorReadFault{161};
inline constexpr ErrorNumber kErrorGeneralFailure{162};

// The stops of a run: not failures of a file but ways for the platform to end the run; they
// never reach the report or the exit status as such. kStopBreak: the break key was pressed
// while the console showed output; kStopTerminated: the operating system asked the process to
// end.
inline constexpr ErrorNumber kStopBreak{256};
inline constexpr ErrorNumber kStopTerminated{257};

// Not a failure: the close of a durable replacement found that the file had changed since it
// was read, or that its name led to another file, and left it as it was; the run goes on with
// the values it read. Never a stop, never in the report.
inline constexpr ErrorNumber kLeftAsChanged{258};

// The number as the report and the exit status show it.
constexpr int number_of(ErrorNumber error) {
  return static_cast<int>(error);
}

// An errno value that a system call left; kNoSystemError (0) when it gave none.
struct [[nodiscard]] SystemError {
  int value;

  constexpr bool failed() const { return value != 0; }
  friend constexpr bool operator==(SystemError, SystemError) = default;
};

inline constexpr SystemError kNoSystemError{0};

// What a system call that may wait for long gives (platform/system_calls.h): done, failed with
// an errno value, or not made because the operating system asked the process to end.
struct [[nodiscard]] WaitOutcome {
  bool terminated;
  SystemError error;  // when not terminated: the call's errno, kNoSystemError when it succeeded

  constexpr bool done() const { return !terminated && !error.failed(); }
};

}  // namespace quimbelo
