#pragma once
// The screen file read whole into memory before anything is painted: from a regular file,
// opened as every file of the programs is (no FIFO, device or socket, no waiting, the link
// protections), or from standard input. No screen file quimbelo writes comes near the bound:
// 18 records of at most 255 bytes and CR LF are 4,626 bytes.

#include <cstddef>
#include <cstdint>

#include "platform/env.h"
#include "platform/error_numbers.h"

namespace quimbelo {

inline constexpr std::size_t kScreenFileMaximum = 32768;

struct ScreenInput {
  std::size_t length;
  uint8_t bytes[kScreenFileMaximum + 1];  // one more, to tell a file that is too large
};

enum class InputOutcome : uint8_t { read, too_large, failed };

struct InputResult {
  InputOutcome outcome;
  SystemError cause;  // failed: why
};

// file: nullptr or "-" for standard input.
[[nodiscard]] bool is_standard_input(const char* file);
[[nodiscard]] InputResult read_screen_input(Env& env, const char* file, ScreenInput& input);

}  // namespace quimbelo
