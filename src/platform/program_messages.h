#pragma once
// How every program speaks on its standard streams, in one place: a message on standard error
// in the form of the C library's error(), "quimbelo-check: QUIMBELO.TX: No such file or
// directory", its subject (a file name, data from elsewhere) shown as glyphs so that no byte of
// it acts on a terminal or a journal; texts written whole, however little one write takes; and
// the one version text.

#include <cstddef>

#include "platform/env.h"

namespace quimbelo {

// Writes the length bytes of text to handle, call after call while each takes some: kOk, the
// failure that stopped it, or kErrorDiskFull when a write took nothing.
[[nodiscard]] ErrorNumber write_whole(Env& env, Handle handle, const void* text,
                                      std::size_t length);
[[nodiscard]] ErrorNumber write_text(Env& env, Handle handle, const char* text);

// One line on standard error: "program: subject: words", or "program: words" when subject is
// nullptr. A line longer than a name and a few hundred bytes of words is cut. Nothing is left
// to tell of a line that cannot be written; the exit status still says it.
void eprintf(Env& env, const char* program, const char* subject, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// "program VERSION", the copyright and the licence, on standard output.
[[nodiscard]] ErrorNumber print_version(Env& env, const char* program);

}  // namespace quimbelo
