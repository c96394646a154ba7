#pragma once
// The program's operating system: Linux through POSIX calls. Which file does what:
// linux_env.cpp each Env call; errno_mapping.h errno to error number, in one place;
// system_calls.h EINTR and the calls that may wait, one way everywhere; signal_flags.h signals;
// replacement.h a replacement up to its close: target_path.h and link_protection.h find its
// file, temporary_file.h and file_attributes.h make the new file the same file,
// in_place_rewrite.h where none can be, last_read.h what was read; linux_console.h and
// cp437_glyphs.h the console; path_parts.h paths; failure_cause.h causes. Reads are found by
// the walk of target_path.h as well. path_queries.h is quimbelo-check's alone.

#include "platform/env.h"
#include "platform/errno_mapping.h"
#include "platform/last_read.h"
#include "platform/linux_console.h"
#include "platform/replacement.h"
#include "platform/signal_flags.h"

namespace quimbelo {

class LinuxEnv final : public Env {
 public:
  // Makes descriptors 0 to 2 safe, installs the signal handling and opens the console.
  void start();
  // Reads never wait for another process's lease: a leased file is refused at once.
  void read_without_waiting() { reads_wait_ = false; }

  ErrorNumber open_existing(const char* name, Handle* handle) override;
  ErrorNumber create_file(const char* name, Handle* handle) override;
  ErrorNumber create_replacement(const char* name, Replacement kind, Handle* handle) override;
  ErrorNumber fetch(Handle handle, uint8_t* buffer, std::size_t capacity,
                    std::size_t* got) override;
  ErrorNumber pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                      std::size_t* taken) override;
  ErrorNumber close(Handle handle) override;
  void discard(Handle handle) override;
  ErrorNumber is_character_device(Handle handle, bool* result) override;
  ErrorNumber file_identity(Handle handle, uint64_t* device, uint64_t* inode) override;
  ErrorNumber list_regular_files(const char* directory, std::vector<std::string>* names) override;
  SystemError last_system_error() override;
  void clear_screen() override;
  bool take_break() override;
  void discard_keystrokes() override;
  const char* const* environment() override;
  TimeOfDay time_of_day() override;
  void finish() override;

 private:
  // A failed call's errno becomes its error number here, and is kept for last_system_error.
  ErrorNumber failed(SystemError err, FileCall call, const char* name);
  // The same for a call that may wait, which gives kStopTerminated instead when it was ended.
  ErrorNumber waited(WaitOutcome outcome, FileCall call, const char* name);

  LinuxConsole console_{};
  SavedSignalHandling saved_signals_{};
  PendingReplacement replacement_{};
  LastRead read_{};  // the file read last, for a durable replacement of the same name
  SystemError last_errno_ = kNoSystemError;
  bool reads_wait_ = true;
};

}  // namespace quimbelo
