#pragma once
// The console on Linux: the controlling terminal, never standard output or standard error.
// Bytes show as code page 437 glyphs in UTF-8. A process without a controlling terminal (cron,
// a service, setsid) has no screen, so its console shows nothing at all.

#include <termios.h>

#include <cstddef>
#include <cstdint>

namespace quimbelo {

struct LinuxConsole {
  int fd = -1;  // -1 without a terminal, and before open_console: everything written is dropped
  bool echo_changed;  // the terminal's settings below are to be put back
  bool cleared;       // the rendition was changed and is to be reset
  struct termios saved_settings;
};

// Opens the controlling terminal, if the process has one, and turns its echo off, so only
// what the program writes shows.
void open_console(LinuxConsole& console);
void console_write(LinuxConsole& console, const uint8_t* bytes, std::size_t count);
void console_clear(LinuxConsole& console);
void console_discard_keystrokes(LinuxConsole& console);
// Resets the rendition and the terminal's settings, and closes the console.
void close_console(LinuxConsole& console);

}  // namespace quimbelo
