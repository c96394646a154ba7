#pragma once
// An Env that passes every call on to another one, so an Env that changes a few calls (a test's
// fault, a chosen clock) derives from it and overrides only those.

#include "platform/env.h"

namespace quimbelo {

class EnvWrapper : public Env {
 public:
  // target must outlive the wrapper; it is not used before the first call.
  explicit EnvWrapper(Env* target) : target_(target) {}

  Env* target() const { return target_; }

  ErrorNumber open_existing(const char* name, Handle* handle) override {
    return target_->open_existing(name, handle);
  }
  ErrorNumber create_file(const char* name, Handle* handle) override {
    return target_->create_file(name, handle);
  }
  ErrorNumber create_replacement(const char* name, Replacement kind, Handle* handle) override {
    return target_->create_replacement(name, kind, handle);
  }
  ErrorNumber fetch(Handle handle, uint8_t* buffer, std::size_t capacity,
                    std::size_t* got) override {
    return target_->fetch(handle, buffer, capacity, got);
  }
  ErrorNumber pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                      std::size_t* taken) override {
    return target_->pass_on(handle, bytes, count, taken);
  }
  ErrorNumber close(Handle handle) override { return target_->close(handle); }
  void discard(Handle handle) override { target_->discard(handle); }
  ErrorNumber is_character_device(Handle handle, bool* result) override {
    return target_->is_character_device(handle, result);
  }
  ErrorNumber file_identity(Handle handle, uint64_t* device, uint64_t* inode) override {
    return target_->file_identity(handle, device, inode);
  }
  ErrorNumber list_regular_files(const char* directory, std::vector<std::string>* names) override {
    return target_->list_regular_files(directory, names);
  }
  SystemError last_system_error() override { return target_->last_system_error(); }
  void clear_screen() override { target_->clear_screen(); }
  bool take_break() override { return target_->take_break(); }
  void discard_keystrokes() override { target_->discard_keystrokes(); }
  const char* const* environment() override { return target_->environment(); }
  TimeOfDay time_of_day() override { return target_->time_of_day(); }
  void finish() override { target_->finish(); }

 private:
  Env* target_;
};

}  // namespace quimbelo
