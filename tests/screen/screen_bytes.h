#pragma once
// The screen file spelled out byte by byte, record by record, so the tests compare the program's
// output with bytes written down here and never with what the program itself builds.

#include <array>
#include <string>
#include <vector>

namespace quimbelo::testing {

inline std::string esc(const std::string& rest) {
  return "\x1b" + rest;
}
inline std::string byte(unsigned char b) {
  return std::string(1, static_cast<char>(b));
}
inline std::string bytes(int count, unsigned char b) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>(b));
}
inline std::string first_255(const std::string& s) {
  return s.substr(0, 255);
}

// Code page 437 glyphs of the frame.
inline constexpr unsigned char kFull = 0xDB;
inline constexpr unsigned char kUpperHalf = 0xDF;
inline constexpr unsigned char kLowerHalf = 0xDC;
inline constexpr unsigned char kLeftHalf = 0xDD;
inline constexpr unsigned char kRightHalf = 0xDE;
inline constexpr unsigned char kTopLeft = 0xDA;
inline constexpr unsigned char kTopRight = 0xBF;
inline constexpr unsigned char kBottomLeft = 0xC0;
inline constexpr unsigned char kBottomRight = 0xD9;
inline constexpr unsigned char kHorizontal = 0xC4;
inline constexpr unsigned char kVertical = 0xB3;

inline std::string left_edge() {
  return esc("[1;37;47m") + byte(kFull) + esc("[30m");
}
inline std::string right_edge() {
  return esc("[37m") + byte(kVertical) + esc("[30m") + byte(kFull);
}

// An inner row of the box, rows 7 to 12.
inline std::string inner_row(int row) {
  return esc("[" + std::to_string(row) + ";3H") + left_edge() + byte(kVertical) + esc("[37m") +
         byte(kVertical) + bytes(67, ' ') + esc("[30m") + byte(kVertical) + right_edge();
}

// Records 1 to 14, without their line ends.
inline std::vector<std::string> frame_records() {
  std::vector<std::string> r;
  r.push_back(esc("[2J"));
  r.push_back(esc("[3;3H") + esc("[1;37;47m") + byte(kFull) + bytes(71, kUpperHalf) +
              esc("[1;30;47m") + byte(kLowerHalf));
  r.push_back(esc("[4;3H") + left_edge() + byte(kTopLeft) + bytes(69, kHorizontal) + esc("[37m") +
              byte(kTopRight) + esc("[30m") + byte(kFull));
  r.push_back(esc("[5;3H") + left_edge() + byte(kVertical) + bytes(69, ' ') + right_edge());
  r.push_back(esc("[6;3H") + left_edge() + byte(kVertical) + esc("[37m") + byte(kTopLeft) +
              bytes(67, kHorizontal) + esc("[30m") + byte(kTopRight) + right_edge());
  for (int row = 7; row <= 12; ++row) r.push_back(inner_row(row));
  r.push_back(esc("[13;3H") + left_edge() + byte(kVertical) + esc("[37m") + byte(kBottomLeft) +
              esc("[30m") + bytes(67, kHorizontal) + byte(kBottomRight) + right_edge());
  r.push_back(esc("[14;3H") + left_edge() + byte(kBottomLeft) + esc("[37m") +
              bytes(69, kHorizontal) + byte(kBottomRight) + esc("[30m") + byte(kFull));
  r.push_back(esc("[15;3H") + esc("[1;37;47m") + byte(kUpperHalf) + esc("[30m") +
              bytes(71, kLowerHalf) + byte(kFull) + esc("[40m"));
  return r;
}

inline std::string title_for(const std::string& title_name) {
  return first_255("Dein pers\x94nliches " + title_name + "-Quimbelo:");
}

inline std::string title_record(const std::string& title) {
  return first_255(esc("[5;23H") + esc("[30;47m") + title);
}

inline std::string return_record() {
  return esc("[15;62H") + esc("[30;47m") + byte(kLeftHalf) + "RETURN" + byte(kRightHalf);
}

// A positioned text: cursor to row and column, the colour on white, the text.
inline std::string positioned(int row, const std::string& column, const std::string& sgr,
                              const std::string& text) {
  return esc("[" + std::to_string(row) + ";" + column + "H") + esc("[" + sgr + ";47m") + text;
}

inline std::string trailer() {
  return esc("[17;1H") + esc("[0;0m") + byte(0x01);
}

// The whole file from the contents of its two text records: each record with its CR LF.
inline std::string screen_file_of_records(const std::string& title, bool with_return_marker,
                                          const std::string& record_17,
                                          const std::string& record_18) {
  std::vector<std::string> records = frame_records();
  records.push_back(title_record(title));
  if (with_return_marker) records.push_back(return_record());
  records.push_back(record_17);
  records.push_back(record_18);
  std::string file;
  for (const std::string& r : records) file += r + "\r\n";
  return file;
}

// The whole file of positioned texts whose records fit into 255 bytes, one after the other.
inline std::string screen_file(const std::string& title, bool with_return_marker,
                               const std::array<std::string, 6>& texts) {
  return screen_file_of_records(title, with_return_marker, texts[0] + texts[1] + texts[2],
                                texts[3] + texts[4] + texts[5] + trailer());
}

// The settings file in the form the program writes it back.
inline std::string settings_file(const std::string& title_name, const std::string& color_code,
                                 const std::string& return_marker, const std::string& output_name,
                                 const std::string& output_dir) {
  return title_name + "\r\n" + color_code + "\r\n" + return_marker + "\r\n" + output_name + "\r\n" +
         output_dir + "\r\n";
}

}  // namespace quimbelo::testing
