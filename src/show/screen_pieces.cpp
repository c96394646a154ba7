#include "show/screen_pieces.h"

#include <cstring>

namespace quimbelo {

namespace {

constexpr uint8_t kEscape = 0x1B;

bool is_intermediate(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}

bool is_parameter(uint8_t byte) {
  return byte >= 0x30 && byte <= 0x3F;
}

bool is_final(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// Whether byte is one of the characters of set; never for NUL.
bool is_one_of(uint8_t byte, const char* set) {
  return byte != 0 && std::strchr(set, byte) != nullptr;
}

// Whether the parameter bytes are numbers of digits separated by ";", within the bounds.
bool parameters_paint(const uint8_t* bytes, std::size_t count) {
  int parameters = 1;
  int digits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] == ';') {
      if (++parameters > kSequenceParameterMaximum) return false;
      digits = 0;
    } else if (bytes[i] >= '0' && bytes[i] <= '9') {
      if (++digits > kParameterDigitMaximum) return false;
    } else {
      return false;  // a private marker, a sub-parameter ":" or another byte for private use
    }
  }
  return true;
}

// The values of parameters that paint; a missing one (nothing between two ";") is -1.
int parameter_values(const uint8_t* bytes, std::size_t count,
                     int (&values)[kSequenceParameterMaximum]) {
  int n = 0;
  values[0] = -1;
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] == ';') {
      values[++n] = -1;
    } else {
      values[n] = (values[n] < 0 ? 0 : values[n] * 10) + (bytes[i] - '0');
    }
  }
  return n + 1;
}

// A colour of its own (38 or 48) paints only whole: 5 and an index, or 2 and red, green and
// blue. The emulator reads the parameter after a 38 or 48 whether the list has one or not,
// and as the last one it takes a value from beyond the list.
bool colours_whole(const uint8_t* bytes, std::size_t count) {
  int values[kSequenceParameterMaximum];
  int n = parameter_values(bytes, count, values);
  for (int i = 0; i < n; ++i) {
    if (values[i] != 38 && values[i] != 48) continue;
    int palette = i + 1 < n ? values[i + 1] : -1;
    int more = palette == 5 ? 2 : palette == 2 ? 4 : 0;
    if (more == 0 || i + more >= n) return false;
    i += more;
  }
  return true;
}

// bytes[0] and bytes[1] are ESC "[". Parameter and intermediate bytes run up to the final
// byte; any other byte cuts the sequence off there.
ScreenPiece read_control_sequence(const uint8_t* bytes, std::size_t count) {
  std::size_t end = 2;
  std::size_t parameters_end = 2;
  bool in_parameters = true;
  while (end < count && (is_parameter(bytes[end]) || is_intermediate(bytes[end]))) {
    if (is_intermediate(bytes[end])) in_parameters = false;
    if (in_parameters) parameters_end = end + 1;
    ++end;
  }
  if (end == count || !is_final(bytes[end])) return ScreenPiece{PieceKind::left_out, end};
  bool paints = parameters_end == end && is_one_of(bytes[end], "HfABCDJKm") &&
                parameters_paint(bytes + 2, parameters_end - 2) &&
                (bytes[end] != 'm' || colours_whole(bytes + 2, parameters_end - 2));
  return ScreenPiece{paints ? PieceKind::painting_sequence : PieceKind::left_out, end + 1};
}

// bytes[0] and bytes[1] open a control string. It ends with ESC "\"; an ESC that another
// byte follows ends it too, and begins the next piece.
ScreenPiece read_control_string(const uint8_t* bytes, std::size_t count) {
  const void* found = std::memchr(bytes + 2, kEscape, count - 2);
  if (found == nullptr) return ScreenPiece{PieceKind::left_out, count};
  std::size_t escape = static_cast<std::size_t>(static_cast<const uint8_t*>(found) - bytes);
  bool terminated = escape + 1 < count && bytes[escape + 1] == '\\';
  return ScreenPiece{PieceKind::left_out, terminated ? escape + 2 : escape};
}

// bytes[0] is ESC and bytes[1] an intermediate byte: more of them, then a final byte of
// 0x30 to 0x7E (an announcement, a character set).
ScreenPiece read_escape_with_intermediates(const uint8_t* bytes, std::size_t count) {
  std::size_t end = 2;
  while (end < count && is_intermediate(bytes[end])) ++end;
  bool complete = end < count && bytes[end] >= 0x30 && bytes[end] <= 0x7E;
  return ScreenPiece{PieceKind::left_out, complete ? end + 1 : end};
}

ScreenPiece read_escape(const uint8_t* bytes, std::size_t count) {
  if (count < 2) return ScreenPiece{PieceKind::left_out, 1};
  uint8_t second = bytes[1];
  if (second == '[') return read_control_sequence(bytes, count);
  if (is_one_of(second, "PX]^_")) return read_control_string(bytes, count);
  if (is_intermediate(second)) return read_escape_with_intermediates(bytes, count);
  // The other C1 controls (0x40 to 0x5F) and the private and standard single functions.
  if (second >= 0x30 && second <= 0x7E) return ScreenPiece{PieceKind::left_out, 2};
  // A lone ESC: what follows it is read again on its own.
  return ScreenPiece{PieceKind::left_out, 1};
}

}  // namespace

ScreenPiece read_piece(const uint8_t* bytes, std::size_t count) {
  if (bytes[0] == kEscape) return read_escape(bytes, count);
  const void* found = std::memchr(bytes, kEscape, count);
  std::size_t end = found == nullptr
                        ? count
                        : static_cast<std::size_t>(static_cast<const uint8_t*>(found) - bytes);
  return ScreenPiece{PieceKind::plain, end};
}

}  // namespace quimbelo
