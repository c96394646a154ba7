/*
 * Text is formatted into a fixed buffer on the stack, then handed to write_whole, which loops over
 * env.pass_on. write_text and print_version return its result to the caller, while eprintf drops
 * it.
 */
#include "platform/program_messages.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/cp437_glyphs.h"
#include "platform/version.h"

namespace quimbelo {

ErrorNumber write_whole(Env& env, Handle handle, const void* text, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    std::size_t taken = 0;
    ErrorNumber error =
        env.pass_on(handle, static_cast<const uint8_t*>(text) + done, length - done, &taken);
    if (error != kOk) return error;
    // Without this stop, a write that succeeds but takes nothing would repeat forever. Of 10 bytes
    // with 4 taken, the next call offers 6 from offset 4.
    if (taken == 0) return kErrorDiskFull;
    done += taken;
  }
  return kOk;
}

ErrorNumber write_text(Env& env, Handle handle, const char* text) {
  return write_whole(env, handle, text, std::strlen(text));
}

void eprintf(Env& env, const char* program, const char* subject, const char* format, ...) {
  constexpr std::size_t kWordsMaximum = 512;
  char line[sizeof(GlyphName) + kWordsMaximum];
  int used = subject != nullptr
                 ? std::snprintf(line, sizeof line, "%s: %s: ", program, glyph_name(subject).text)
                 : std::snprintf(line, sizeof line, "%s: ", program);
  if (used < 0) return;
  std::size_t length = static_cast<std::size_t>(used);
  // snprintf returns the length the whole text would have had, so a cut prefix must be brought
  // back inside the buffer.
  if (length > sizeof line - 2) length = sizeof line - 2;
  va_list arguments;
  va_start(arguments, format);
  // One byte is held back for the newline beyond the terminator's. With length at its cap, the
  // size passed is 1 and only the terminator is written.
  int n = std::vsnprintf(line + length, sizeof line - length - 1, format, arguments);
  va_end(arguments);
  if (n > 0) length += static_cast<std::size_t>(n);
  if (length > sizeof line - 2) length = sizeof line - 2;
  line[length++] = '\n';
  static_cast<void>(write_whole(env, kStandardError, line, length));
}

ErrorNumber print_version(Env& env, const char* program) {
  char text[256];
  int n = std::snprintf(text, sizeof text,
                        "%s " QUIMBELO_VERSION
                        "\n"
                        "Copyright (c) 2026 the quimbelo authors\n"
                        "MIT licence: free to use, copy, change and pass on; no warranty.\n",
                        program);
  if (n < 0) return kErrorGeneralFailure;
  return write_whole(env, kStandardOutput, text, static_cast<std::size_t>(n));
}

}  // namespace quimbelo
