#pragma once
// The platform of quimbelo-check: the Linux file calls for reading, standard output and
// standard error, and nothing that writes a file or touches the terminal.

#include <cstddef>
#include <cstdint>

#include "platform/env.h"
#include "platform/linux_env.h"

namespace quimbelo {

// Every call is written out here rather than inherited from a forwarding Env: a call added to
// Env later must be decided for this program, so that it cannot write a file unnoticed.
class ReadOnlyEnv final : public Env {
 public:
  ErrorNumber open_existing(const char* name, Handle* handle) override;
  // Both refuse: the check writes no file.
  ErrorNumber create_file(const char* name, Handle* handle) override;
  ErrorNumber create_replacement(const char* name, Replacement kind, Handle* handle) override;
  ErrorNumber fetch(Handle handle, uint8_t* buffer, std::size_t capacity,
                    std::size_t* got) override;
  // Standard output and standard error take all the bytes, as they are; any other handle is
  // refused.
  ErrorNumber pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                      std::size_t* taken) override;
  ErrorNumber close(Handle handle) override;
  void discard(Handle handle) override;
  ErrorNumber is_character_device(Handle handle, bool* result) override;
  SystemError last_system_error() override;
  void clear_screen() override {}
  bool take_break() override { return false; }
  void discard_keystrokes() override {}
  const char* const* environment() override;
  // A fixed time: the draw of the write-back plays no part in the check.
  TimeOfDay time_of_day() override { return TimeOfDay{0, 0, 0, 0}; }
  void finish() override {}

 private:
  LinuxEnv linux_{};  // never started: no console, no signal handling
};

}  // namespace quimbelo
