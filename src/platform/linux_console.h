#pragma once
// The console on Linux: the controlling terminal, or standard error when the process has
// none; never standard output. Bytes show as code page 437 glyphs in UTF-8. Standard error
// gets what a screen would end up showing.

#include <termios.h>

#include <cstddef>
#include <cstdint>

namespace quimbelo {

struct LinuxConsole {
  int fd;
  bool owns_fd;
  bool is_terminal;
  bool echo_changed;  // the terminal's settings below are to be put back
  bool cleared;       // the rendition was changed and is to be reset
  struct termios saved_settings;
  // Without a terminal nothing shown can be erased, so what comes before the first clear waits
  // here: the clear drops it, as it would vanish from a screen, and anything else shows it.
  bool clear_passed;
  std::size_t waiting_count;
  uint8_t waiting[128];
};

// Opens the console and turns the terminal's echo off, so only what the program writes shows.
void open_console(LinuxConsole& console);
void console_write(LinuxConsole& console, const uint8_t* bytes, std::size_t count);
void console_clear(LinuxConsole& console);
void console_discard_keystrokes(LinuxConsole& console);
// Resets the rendition and the terminal's settings, and closes the console.
void close_console(LinuxConsole& console);

}  // namespace quimbelo
