#pragma once
// --show N: the screen file of entry N, written as the run writes it, to standard output.

#include <cstdint>

#include "check/audit_state.h"
#include "platform/env.h"

namespace quimbelo {

// The screen file as its code page 437 bytes, or as their glyphs for a UTF-8 terminal.
enum class ScreenOutput : uint8_t { code_page_bytes, terminal_glyphs };

// Gives the exit status: 0 once the file is written, 1 when the run would stop before it
// writes one, 2 when an input cannot be read or entry N does not exist.
[[nodiscard]] int show_entry(AuditState& state, Env& env, int16_t entry, ScreenOutput output);

}  // namespace quimbelo
