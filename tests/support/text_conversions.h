#pragma once
// Between the program's byte strings and std::string, for test tables and messages.

#include <cstdint>
#include <string>

#include "text/bounded_string.h"

namespace quimbelo::testing {

inline std::string text_of(TextView text) {
  return std::string(reinterpret_cast<const char*>(text.bytes),
                     static_cast<std::size_t>(text.length));
}

// A view of s; s must outlive it.
inline TextView view_of(const std::string& s) {
  return TextView(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
}

}  // namespace quimbelo::testing
