#pragma once
// What quimbelo-show says on its standard streams: the help, and its failures on standard error
// through the programs' one message writer (platform/program_messages.h), "quimbelo-show:
// BILD.ANS: No such file or directory".

#include <cstddef>

#include "platform/env.h"

namespace quimbelo {

inline constexpr char kShowProgram[] = "quimbelo-show";

// Gives 0, or the errno of a failed write to standard output.
[[nodiscard]] int print_show_help(Env& env);
[[nodiscard]] int print_show_version(Env& env);

void print_message(Env& env, const char* subject, const char* text);
// subject: what failed (a file, standard output); cause: an errno value.
void print_cause(Env& env, const char* subject, int cause);
// The line that tells how many pieces of the file were not painted.
void print_left_out(Env& env, const char* subject, std::size_t count);

}  // namespace quimbelo
