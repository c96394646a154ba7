#include "platform/linux_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp437_glyphs.h"
#include "platform/signal_flags.h"
#include "platform/system_calls.h"

namespace quimbelo {

namespace {

// Writes every byte; the console has nowhere to report a failure, so one ends the attempt.
void write_all(int fd, const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR && !terminate_requested()) continue;
    if (n <= 0) return;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

void write_control(LinuxConsole& console, const char* sequence, std::size_t length) {
  write_all(console.fd, reinterpret_cast<const uint8_t*>(sequence), length);
}

void show_glyphs(LinuxConsole& console, const uint8_t* bytes, std::size_t count) {
  uint8_t out[128 * kUtf8GlyphMaximum];  // one block of a text file in one write
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    uint8_t glyph[kUtf8GlyphMaximum];
    int n = console_utf8(bytes[i], glyph);
    for (int k = 0; k < n; ++k) out[used++] = glyph[k];
    if (used + kUtf8GlyphMaximum > sizeof out) {
      write_all(console.fd, out, used);
      used = 0;
    }
  }
  write_all(console.fd, out, used);
}

}  // namespace

void open_console(LinuxConsole& console) {
  console = LinuxConsole{};
  // Fails with ENXIO without a controlling terminal; a terminal that cannot be opened for some
  // other reason cannot be shown anything either.
  console.fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  // Only a job in the foreground may change the terminal; a background one leaves it alone.
  if (console.fd < 0 || tcgetpgrp(console.fd) != getpgrp()) return;
  if (tcgetattr(console.fd, &console.saved_settings) != 0) return;
  struct termios quiet = console.saved_settings;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOCTL);
  console.echo_changed = tcsetattr(console.fd, TCSANOW, &quiet) == 0;
}

void console_write(LinuxConsole& console, const uint8_t* bytes, std::size_t count) {
  if (console.fd >= 0) show_glyphs(console, bytes, count);
}

void console_clear(LinuxConsole& console) {
  if (console.fd < 0) return;
  static constexpr char kClear[] = "\x1b[0;37;40m\x1b[2J\x1b[H";
  write_control(console, kClear, sizeof kClear - 1);
  console.cleared = true;
}

void console_discard_keystrokes(LinuxConsole& console) {
  // Keys that stay waiting only reach the shell afterwards; nothing here can do more.
  if (console.fd >= 0) static_cast<void>(tcflush(console.fd, TCIFLUSH));
}

void close_console(LinuxConsole& console) {
  if (console.cleared) {
    static constexpr char kDefaultRendition[] = "\x1b[0m";
    write_control(console, kDefaultRendition, sizeof kDefaultRendition - 1);
  }
  // The end of the run: a terminal that refuses its settings back, or a close that fails, has
  // nobody left to be told.
  if (console.echo_changed) {
    static_cast<void>(tcsetattr(console.fd, TCSANOW, &console.saved_settings));
  }
  if (console.fd >= 0) static_cast<void>(close_descriptor(console.fd));
  console = LinuxConsole{};
}

}  // namespace quimbelo
