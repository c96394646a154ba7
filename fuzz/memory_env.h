/*
 * Serves the program's file calls from a map of names to bytes, so a target can put input in
 * before a run and look at the output afterwards. An open handle holds just a name and a read
 * position; the bytes stay in the map and outlive the close. Reads advance the position, while
 * writes go to the end of the named entry whatever the position is.
 */
#pragma once
// A file system held in memory for the fuzz targets: whole files by name, reads handed out in
// blocks of a chosen size (a short read must change nothing), writes always taken whole.

#include <cstring>
#include <map>
#include <string>

#include "platform/env.h"
#include "text/error_numbers.h"

namespace quimbelo::fuzzing {

class MemoryEnv final : public Env {
 public:
  explicit MemoryEnv(std::size_t fetch_size = 128) : fetch_size_(fetch_size) {}

  std::map<std::string, std::string> files;

  int open_existing(const char* name, Handle* handle) override {
    auto found = files.find(name);
    if (found == files.end()) return kErrorFileNotFound;
    return open_handle(name, handle);
  }
  int create_file(const char* name, Handle* handle) override {
    files[name].clear();
    return open_handle(name, handle);
  }
  // The old bytes go as soon as this is called, not at the close: the replacement is built
  // directly under its final name.
  int create_replacement(const char* name, Handle* handle) override {
    return create_file(name, handle);
  }
  int fetch(Handle handle, uint8_t* buffer, std::size_t capacity, std::size_t* got) override {
    Open* file = find(handle);
    if (file == nullptr) return kErrorGeneralFailure;
    const std::string& bytes = files[file->name];
    std::size_t left = bytes.size() - file->position;
    // The smallest of capacity, fetch size and bytes left: 300 bytes read at the default 128 with
    // a larger buffer come as 128, 128, 44 and then 0, which with kOk means the end.
    std::size_t n = capacity < fetch_size_ ? capacity : fetch_size_;
    if (n > left) n = left;
    if (n > 0) std::memcpy(buffer, bytes.data() + file->position, n);
    file->position += n;
    *got = n;
    return kOk;
  }
  int pass_on(Handle handle, const uint8_t* bytes, std::size_t count, std::size_t* taken) override {
    *taken = count;
    // Console and standard output have no slot in open_, so their bytes are dropped before the
    // lookup.
    if (handle == kConsole || handle == kStandardOutput) return kOk;
    Open* file = find(handle);
    if (file == nullptr) return kErrorGeneralFailure;
    files[file->name].append(reinterpret_cast<const char*>(bytes), count);
    return kOk;
  }
  int close(Handle handle) override {
    Open* file = find(handle);
    if (file == nullptr) return kErrorGeneralFailure;
    file->handle = -1;
    return kOk;
  }
  int is_character_device(Handle handle, bool* result) override {
    *result = handle == kConsole;
    return kOk;
  }
  void clear_screen() override {}
  bool take_break() override { return false; }
  void discard_keystrokes() override {}
  const char* const* environment() override { return kEnvironment; }
  // A fixed time keeps a run repeatable for the same input.
  TimeOfDay time_of_day() override { return TimeOfDay{12, 0, 0, 0}; }
  void finish() override {}

 private:
  struct Open {
    Handle handle = -1;
    std::string name;
    std::size_t position = 0;
  };

  static constexpr const char* kEnvironment[] = {"PATH=/bin", nullptr};

  int open_handle(const char* name, Handle* handle) {
    for (std::size_t i = 0; i < kOpenMaximum; ++i) {
      if (open_[i].handle >= 0) continue;
      // Slot 0 gives handle 3, slot 3 gives 6; a closed slot's number is handed out again, with
      // the position back at 0.
      open_[i] = Open{static_cast<Handle>(3 + i), name, 0};
      *handle = open_[i].handle;
      return kOk;
    }
    return kErrorTooManyOpenFiles;
  }
  Open* find(Handle handle) {
    for (Open& file : open_) {
      // Free slots hold -1, so without the sign test a lookup of -1 would find one.
      if (file.handle == handle && handle >= 0) return &file;
    }
    return nullptr;
  }

  static constexpr std::size_t kOpenMaximum = 4;
  std::size_t fetch_size_;
  Open open_[kOpenMaximum];
};

}  // namespace quimbelo::fuzzing
