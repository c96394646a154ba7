/*
 * Writes one list entry as a screen file to standard output, each step filling the shared
 * AuditState for the next. The order matters: the entries are counted before one is chosen, and
 * the settings are read and derived before the content is put together from them. The first step
 * that fails prints its message and ends the call with its status. For a terminal, a wrapper
 * around the environment turns bytes into glyphs on their way out, so write_screen_file is called
 * the same way for both outputs.
 */
#include "check/show_entry.h"

#include <cstring>

#include "check/diagnostic.h"
#include "check/findings.h"
#include "check/terminal_glyphs.h"
#include "input/entry_list.h"
#include "input/load_settings.h"
#include "platform/env_wrapper.h"
#include "platform/error_numbers.h"
#include "platform/program_messages.h"
#include "screen/write_screen_file.h"

namespace quimbelo {

namespace {

// Standard output with every byte of the screen file as its glyph (terminal_utf8).
class GlyphOutputEnv final : public EnvWrapper {
 public:
  explicit GlyphOutputEnv(Env* target) : EnvWrapper(target) {}

  ErrorNumber pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                      std::size_t* taken) override {
    if (handle != kStandardOutput) return target()->pass_on(handle, bytes, count, taken);
    *taken = 0;
    // Room for 256 glyphs of the greatest length; a larger block may go out in several writes.
    uint8_t converted[256 * kUtf8GlyphMaximum];
    std::size_t used = 0;
    for (std::size_t i = 0; i < count; ++i) {
      uint8_t glyph[kUtf8GlyphMaximum];
      int n = terminal_utf8(bytes[i], glyph);
      // Emptying the buffer before a glyph that would not fit keeps that glyph whole and the copy
      // within bounds.
      if (used + static_cast<std::size_t>(n) > sizeof converted) {
        ErrorNumber error = write_whole(*target(), kStandardOutput, converted, used);
        if (error != kOk) return error;
        used = 0;
      }
      std::memcpy(converted + used, glyph, static_cast<std::size_t>(n));
      used += static_cast<std::size_t>(n);
    }
    ErrorNumber error = write_whole(*target(), kStandardOutput, converted, used);
    // The count is of the caller's bytes, not the UTF-8 ones: one byte sent as a three-byte glyph
    // counts as 1. After an error it stays 0, even if earlier glyphs went out.
    if (error == kOk) *taken = count;
    return error;
  }
};

}  // namespace

int show_entry(AuditState& s, Env& env, int16_t entry, ScreenOutput output) {
  if (!count_entries(s.work_file, env, s.entry_count, s.stop)) {
    print_failure(env, kListFile, s.stop);
    return 2;
  }
  if (entry > s.entry_count) {
    eprintf(env, kCheckProgram, nullptr, "--show %d: %s has %d entr%s", entry, kListFile,
            s.entry_count, s.entry_count == 1 ? "y" : "ies");
    return 2;
  }
  if (!read_settings(s.work_file, env, s.settings, s.stop)) {
    if (s.stop.error == kErrorInvalidNumber) {
      eprintf(env, kCheckProgram, kSettingsFile,
              "line 3 is not a number, so a run stops with status 106 before it writes a "
              "screen file");
      return 1;
    }
    print_failure(env, kSettingsFile, s.stop);
    return 2;
  }
  derive_settings(env, s.settings);
  if (!read_chosen_entry(s.work_file, env, entry, s.entry_line, s.stop)) {
    print_failure(env, kListFile, s.stop);
    return 2;
  }
  const ScreenContent content{s.settings.title, s.settings.return_marker, s.entry_line,
                              s.settings.color_code};
  GlyphOutputEnv glyphs(&env);
  Env& out = output == ScreenOutput::terminal_glyphs ? static_cast<Env&>(glyphs) : env;
  // The empty name is standard output, as for a run whose output path is empty.
  if (!write_screen_file(s.screen_file, out, "", content, s.entry.layout, s.stop)) {
    print_failure(env, "standard output", s.stop);
    return 2;
  }
  return 0;
}

}  // namespace quimbelo
