#pragma once
// An Env whose files live in memory and which records every call made to it, so a test can see
// how often and with which sizes the program reaches the operating system, and can make any
// call fail or a pass-on take fewer bytes than it was given.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/error_numbers.h"

namespace quimbelo::testing {

enum class EnvCallKind {
  open_existing,
  create_file,
  create_replacement,
  fetch,
  pass_on,
  close,
  discard,
  is_character_device,
  clear_screen,
  take_break,
  discard_keystrokes,
  environment,
  time_of_day,
  finish,
};

struct EnvCall {
  EnvCallKind kind;
  Handle handle = -1;       // -1 for a call that has none
  std::string name;         // the name an open was given
  std::size_t size = 0;     // fetch: the capacity asked for; pass_on: the bytes offered
  std::size_t done = 0;     // fetch: the bytes given; pass_on: the bytes taken
  ErrorNumber error = kOk;  // what the call gave back
  Replacement replacement = Replacement::quick;  // create_replacement: the kind asked for
};

// Opened files get handles from 3 on. kStandardInput, kStandardOutput and kConsole are always
// there; closing one of them, or a handle twice, gives 100, and the call is recorded either way.
// A second replacement while one is pending breaks Env's contract and aborts the process.
class MemoryEnv final : public Env {
 public:
  // The file system: names and their bytes.
  std::map<std::string, std::string> files;
  std::set<std::string> devices;    // names that are character devices
  std::set<std::string> read_only;  // names that refuse to be opened for writing (error 5)

  std::string standard_input;
  std::string standard_output;
  std::string standard_error;
  SystemError system_error = kNoSystemError;  // what last_system_error() gives
  bool standard_input_is_device = false;
  bool standard_output_is_device = false;

  std::string console;  // the bytes passed on to kConsole
  bool break_pending = false;
  // The break key is pressed while the console shows its byte at this offset (once).
  std::size_t break_at_console_byte = SIZE_MAX;
  std::vector<std::string> variables;  // "NAME=value"
  TimeOfDay time{12, 34, 56, 78};

  // Every fetch gives at most this many bytes, as a pipe or a terminal may.
  std::size_t fetch_limit = SIZE_MAX;

  // Every call, in order.
  std::vector<EnvCall> calls;

  // The calls of kind fail with error: `times` of them (-1: every one) once `after` calls of
  // that kind have gone through. A failed pass-on takes nothing; a failed fetch gives nothing.
  void fail(EnvCallKind kind, ErrorNumber error, int after = 0, int times = 1) {
    faults_.push_back(Fault{kind, error, SIZE_MAX, after, times});
  }
  // The pass-ons chosen as for fail() take at most `bytes` of what they are offered, without an
  // error, as a full disk does.
  void take_at_most(std::size_t bytes, int after = 0, int times = 1) {
    faults_.push_back(Fault{EnvCallKind::pass_on, kOk, bytes, after, times});
  }

  // What the calls show.
  int count(EnvCallKind kind) const {
    int n = 0;
    for (const EnvCall& call : calls) n += call.kind == kind ? 1 : 0;
    return n;
  }
  std::vector<EnvCall> calls_of(EnvCallKind kind) const {
    std::vector<EnvCall> result;
    for (const EnvCall& call : calls) {
      if (call.kind == kind) result.push_back(call);
    }
    return result;
  }
  // The bytes offered to each pass-on, or the capacity asked of each fetch, in order.
  std::vector<std::size_t> sizes(EnvCallKind kind) const {
    std::vector<std::size_t> result;
    for (const EnvCall& call : calls_of(kind)) result.push_back(call.size);
    return result;
  }
  // The bytes each pass-on took, or each fetch gave, in order.
  std::vector<std::size_t> done(EnvCallKind kind) const {
    std::vector<std::size_t> result;
    for (const EnvCall& call : calls_of(kind)) result.push_back(call.done);
    return result;
  }
  bool closed_handle(Handle handle) const {
    for (const EnvCall& call : calls) {
      if (call.kind == EnvCallKind::close && call.handle == handle) return true;
    }
    return false;
  }
  // Files opened and not yet closed.
  std::size_t open_files() const { return open_.size(); }
  void forget_calls() { calls.clear(); }

  ErrorNumber open_existing(const char* name, Handle* handle) override {
    EnvCall& call = record(EnvCallKind::open_existing, -1, name);
    if (injected(call)) return call.error;
    if (files.count(name) == 0) return call.error = kErrorFileNotFound;
    return call.error = open_handle(name, false, false, handle, call);
  }

  ErrorNumber create_file(const char* name, Handle* handle) override {
    EnvCall& call = record(EnvCallKind::create_file, -1, name);
    if (injected(call)) return call.error;
    if (read_only.count(name) != 0) return call.error = kErrorAccessDenied;
    files[name].clear();
    return call.error = open_handle(name, true, false, handle, call);
  }

  ErrorNumber create_replacement(const char* name, Replacement kind, Handle* handle) override {
    EnvCall& call = record(EnvCallKind::create_replacement, -1, name);
    call.replacement = kind;
    if (injected(call)) return call.error;
    if (replacement_pending()) {
      // The program broke Env's contract: one replacement at a time.
      std::fprintf(stderr, "MemoryEnv: %s replaced while another replacement is pending\n", name);
      std::abort();
    }
    if (read_only.count(name) != 0) return call.error = kErrorAccessDenied;
    files[name];  // exists from now on, with its old bytes until the close
    return call.error = open_handle(name, true, true, handle, call);
  }

  ErrorNumber fetch(Handle handle, uint8_t* buffer, std::size_t capacity,
                    std::size_t* got) override {
    EnvCall& call = record(EnvCallKind::fetch, handle, "");
    call.size = capacity;
    *got = 0;
    if (injected(call)) return call.error;
    const std::string* source = nullptr;
    std::size_t* position = nullptr;
    if (handle == kStandardInput) {
      source = &standard_input;
      position = &standard_input_position_;
    } else {
      auto it = open_.find(handle);
      if (it == open_.end()) return call.error = kErrorOtherFailure;
      if (it->second.writing) return call.error = kErrorAccessDenied;
      source = &files[it->second.name];
      position = &it->second.position;
    }
    std::size_t left = source->size() > *position ? source->size() - *position : 0;
    std::size_t n = left < capacity ? left : capacity;
    if (n > fetch_limit) n = fetch_limit;
    if (n > 0) std::memcpy(buffer, source->data() + *position, n);
    *position += n;
    *got = call.done = n;
    return kOk;
  }

  ErrorNumber pass_on(Handle handle, const uint8_t* bytes, std::size_t count,
                      std::size_t* taken) override {
    EnvCall& call = record(EnvCallKind::pass_on, handle, "");
    call.size = count;
    *taken = 0;
    std::size_t limit = SIZE_MAX;
    if (injected(call, &limit)) return call.error;
    std::string* target = nullptr;
    if (handle == kStandardOutput) {
      target = &standard_output;
    } else if (handle == kStandardError) {
      target = &standard_error;
    } else if (handle == kConsole) {
      target = &console;
    } else {
      auto it = open_.find(handle);
      if (it == open_.end()) return call.error = kErrorOtherFailure;
      if (!it->second.writing) return call.error = kErrorAccessDenied;
      target = it->second.replacing ? &it->second.pending : &files[it->second.name];
    }
    std::size_t n = count < limit ? count : limit;
    target->append(reinterpret_cast<const char*>(bytes), n);
    *taken = call.done = n;
    if (handle == kConsole && console.size() > break_at_console_byte) {
      break_pending = true;
      break_at_console_byte = SIZE_MAX;
    }
    if (handle == kConsole && break_pending) return call.error = kStopBreak;
    return kOk;
  }

  ErrorNumber close(Handle handle) override {
    EnvCall& call = record(EnvCallKind::close, handle, "");
    auto it = open_.find(handle);
    bool injected_fault = injected(call);
    // A close frees the handle even when it fails.
    if (it != open_.end()) {
      if (it->second.replacing && !injected_fault) files[it->second.name] = it->second.pending;
      open_.erase(it);
    } else if (!injected_fault && handle != kConsole) {
      call.error = kErrorOtherFailure;  // not open: a standard stream or a second close
    }
    return call.error;
  }

  // A replacement closed this way never takes its file's place.
  void discard(Handle handle) override {
    record(EnvCallKind::discard, handle, "");
    open_.erase(handle);
  }

  ErrorNumber is_character_device(Handle handle, bool* result) override {
    EnvCall& call = record(EnvCallKind::is_character_device, handle, "");
    *result = false;
    if (injected(call)) return call.error;
    if (handle == kStandardInput) {
      *result = standard_input_is_device;
    } else if (handle == kStandardOutput) {
      *result = standard_output_is_device;
    } else if (handle == kConsole) {
      *result = true;
    } else {
      auto it = open_.find(handle);
      if (it == open_.end()) return call.error = kErrorOtherFailure;
      *result = devices.count(it->second.name) != 0;
    }
    return kOk;
  }

  SystemError last_system_error() override { return system_error; }

  void clear_screen() override { record(EnvCallKind::clear_screen, -1, ""); }

  bool take_break() override {
    record(EnvCallKind::take_break, -1, "");
    bool pending = break_pending;
    break_pending = false;
    return pending;
  }

  void discard_keystrokes() override { record(EnvCallKind::discard_keystrokes, -1, ""); }

  const char* const* environment() override {
    record(EnvCallKind::environment, -1, "");
    entries_.clear();
    for (const std::string& v : variables) entries_.push_back(v.c_str());
    entries_.push_back(nullptr);
    return entries_.data();
  }

  TimeOfDay time_of_day() override {
    record(EnvCallKind::time_of_day, -1, "");
    return time;
  }

  void finish() override { record(EnvCallKind::finish, -1, ""); }

 private:
  struct OpenFile {
    std::string name;
    bool writing;
    bool replacing;
    std::size_t position;  // reading: the next byte
    std::string pending;   // replacing: the new bytes until the close
  };

  struct Fault {
    EnvCallKind kind;
    ErrorNumber error;
    std::size_t limit;  // pass_on: the most it takes
    int after;
    int times;
  };

  bool replacement_pending() const {
    for (const auto& [handle, file] : open_) {
      if (file.replacing) return true;
    }
    return false;
  }

  EnvCall& record(EnvCallKind kind, Handle handle, const char* name) {
    calls.push_back(EnvCall{kind, handle, name, 0, 0, kOk});
    return calls.back();
  }

  // Every fault counts the calls of its kind on its own; the first one that is due applies.
  // True when the call fails with call.error.
  bool injected(EnvCall& call, std::size_t* limit = nullptr) {
    const Fault* applied = nullptr;
    for (Fault& fault : faults_) {
      if (fault.kind != call.kind || fault.times == 0) continue;
      if (fault.after > 0) {
        --fault.after;
      } else if (applied == nullptr) {
        if (fault.times > 0) --fault.times;
        applied = &fault;
      }
    }
    if (applied == nullptr) return false;
    if (applied->error != kOk) {
      call.error = applied->error;
      return true;
    }
    if (limit != nullptr) *limit = applied->limit;
    return false;
  }

  ErrorNumber open_handle(const char* name, bool writing, bool replacing, Handle* handle,
                          EnvCall& call) {
    Handle h = next_handle_++;
    open_[h] = OpenFile{name, writing, replacing, 0, std::string()};
    *handle = call.handle = h;
    return kOk;
  }

  std::map<Handle, OpenFile> open_;
  Handle next_handle_ = 3;
  std::size_t standard_input_position_ = 0;
  std::vector<Fault> faults_;
  std::vector<const char*> entries_;
};

}  // namespace quimbelo::testing
