#pragma once
// What a run shows, spelled out for comparisons: the console under a pseudo-terminal and the
// error report on standard output.

#include <cstdint>
#include <cstdio>
#include <string>

namespace quimbelo::testing {

// The terminal's output processing turns each LF into CR LF, so a line shows as "...\r\r\n".
inline const std::string kRule(53, '-');
inline const std::string kLine1 = "\xE2\x86\x90[0;37m\r\r\n";  // ESC shows as its glyph, the arrow
inline const std::string kClear = "\x1b[0;37;40m\x1b[2J\x1b[H";
inline const std::string kCaret = "^C\r\r\n";
inline const std::string kDefaultRendition = "\x1b[0m";

// Console lines 2 to 6 for output_path.
inline std::string banner_lines(const std::string& output_path) {
  return kRule + "\r\r\n" + "   ZOT-Quimbelo / V. 0.9\r\r\n" + "   Erzeuge Ausgabe-Datei: \r\r\n" +
         "   " + output_path + "\r\r\n" + kRule + "\r\r\n";
}

// The bytes the program passes on to the console for what a terminal shows: each line ending
// in CR LF alone, before the terminal's output processing.
inline std::string without_terminal(std::string shown) {
  for (std::size_t at = shown.find("\r\r\n"); at != std::string::npos;
       at = shown.find("\r\r\n", at)) {
    shown.erase(at, 1);
  }
  return shown;
}

// The line on standard error that names the failed file and the cause; a terminal's output
// processing shows its LF as CR LF.
inline std::string expected_diagnostic(const std::string& file, const std::string& cause,
                                       bool on_terminal = false) {
  return "quimbelo: " + file + ": " + cause + (on_terminal ? "\r\n" : "\n");
}

// "Runtime error NNN at 0000:LLLL." CR LF
inline std::string expected_report(int error, uint16_t location) {
  char text[40];
  std::snprintf(text, sizeof text, "Runtime error %03d at 0000:%04X.\r\n", error, location);
  return text;
}

}  // namespace quimbelo::testing
