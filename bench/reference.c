/* The yardstick for quimbelo's speed: a plain C program that makes the same system calls as
 * one complete run of quimbelo, in the same order and with the same block sizes (reads of
 * 64 KiB, writes of 128 bytes), but does only the text work it needs to make them (finding
 * line ends, copying the settings back). What quimbelo needs beyond this program's time is its
 * own overhead.
 *
 * The screen file's bytes are not built here: they are taken whole from a screen file that
 * quimbelo made from the same list, named at compile time:
 *   gcc -O2 -fPIE -fstack-protector-strong -fstack-clash-protection -fcf-protection \
 *     -D_FORTIFY_SOURCE=2 -static-pie -Wl,-z,relro -Wl,-z,now \
 *     -DSCREEN_TEMPLATE='"screen.ans"' -o reference reference.c
 * (hardened and linked as quimbelo is)
 * Every entry of the benchmark's list has the same length, so the screen file has the same
 * length whichever entry is drawn, and the same number of blocks is written. */

#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#ifndef SCREEN_TEMPLATE
#error "define SCREEN_TEMPLATE as the quoted name of a screen file made by quimbelo"
#endif

__asm__(
    ".section .rodata\n"
    ".global screen_template\n"
    "screen_template:\n"
    ".incbin \"" SCREEN_TEMPLATE
    "\"\n"
    ".global screen_template_end\n"
    "screen_template_end:\n"
    ".previous\n");
extern const unsigned char screen_template[];
extern const unsigned char screen_template_end[];

enum { BLOCK = 128, READ_BLOCK = 65536, LINE_MAX_BYTES = 255, ENTRY_COUNT_MAX = 32767 };

/* ---- reading: one read per 64 KiB block, fetched only when the next byte is wanted ---- */

struct reader {
  int fd;
  struct stat st;
  unsigned char buf[READ_BLOCK];
  int pos, used, ended;
};

static void fail(void) {
  _exit(1);
}

/* Only a regular file, judged from a look at its name before the open (which never waits),
 * and once more once it is open. The benchmark's files are no links. */
static void reader_open(struct reader* r, const char* name) {
  struct stat looked;
  (void)geteuid(); /* the user, whom a link would be judged for */
  if (fstatat(AT_FDCWD, name, &looked, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(looked.st_mode)) {
    fail();
  }
  r->fd = openat(AT_FDCWD, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (r->fd < 0 || fstat(r->fd, &r->st) != 0 || !S_ISREG(r->st.st_mode)) fail();
  r->pos = r->used = r->ended = 0;
}

/* The next byte, or -1 at the end of the data: the physical end, or a Ctrl-Z, before which a
 * fetched block is cut. */
static int peek(struct reader* r) {
  if (r->pos >= r->used && !r->ended) {
    ssize_t n = read(r->fd, r->buf, READ_BLOCK);
    if (n < 0) fail();
    r->pos = 0;
    r->used = (int)n;
    const unsigned char* ctrl_z = memchr(r->buf, 0x1A, (size_t)n);
    if (ctrl_z != NULL) r->used = (int)(ctrl_z - r->buf);
    r->ended = n == 0 || ctrl_z != NULL;
  }
  if (r->pos >= r->used) return -1;
  return r->buf[r->pos];
}

/* Passes over one line and its CR and a following LF; keeps its first 255 bytes in line unless
 * line is NULL. Gives the number of bytes before the line end, at most 255. */
static int read_line(struct reader* r, unsigned char* line) {
  int length = 0;
  int c;
  while ((c = peek(r)) >= 0 && c != '\r') {
    /* The rest of the line within this block at once. */
    const unsigned char* start = r->buf + r->pos;
    size_t in_block = (size_t)(r->used - r->pos);
    const unsigned char* end = memchr(start, '\r', in_block);
    size_t n = end != NULL ? (size_t)(end - start) : in_block;
    size_t room = (size_t)(LINE_MAX_BYTES - length);
    if (line != NULL) memcpy(line + length, start, n < room ? n : room);
    length += (int)(n < room ? n : room);
    r->pos += (int)n;
  }
  if (c == '\r') {
    r->pos++;
    if (peek(r) == '\n') r->pos++;
  }
  return length;
}

static void reader_close(struct reader* r) {
  if (close(r->fd) != 0) fail();
}

/* ---- writing: bytes gather in a 128-byte buffer, one write per full block ---- */

struct writer {
  int fd;
  unsigned char buf[BLOCK];
  int used;
};

static void flush(struct writer* w) {
  if (w->used == 0) return;
  if (write(w->fd, w->buf, (size_t)w->used) != w->used) fail();
  w->used = 0;
}

static void append(struct writer* w, const unsigned char* bytes, size_t count) {
  while (count > 0) {
    size_t n = BLOCK - (size_t)w->used;
    if (n > count) n = count;
    memcpy(w->buf + w->used, bytes, n);
    w->used += (int)n;
    bytes += n;
    count -= n;
    if (w->used == BLOCK) flush(w);
  }
}

static void check_device(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) fail();
}

/* ---- replacing a file: a nameless new file beside it, linked under a short name and renamed
 * over it; the settings are gathered first and left alone when they are unchanged ---- */

struct settings_out {
  unsigned char bytes[2048];
  size_t used;
};

static void gather_line(struct settings_out* s, const unsigned char* bytes, size_t count) {
  memcpy(s->bytes + s->used, bytes, count);
  memcpy(s->bytes + s->used + count, "\r\n", 2);
  s->used += count + 2;
}

/* The directory of the target, from which everything else is done: the current one needs no
 * descriptor. Sets *last to the name in it. */
static int open_directory_of(const char* path, const char** last) {
  const char* slash = strrchr(path, '/');
  if (slash == NULL) {
    *last = path;
    return AT_FDCWD;
  }
  char directory[PATH_MAX];
  memcpy(directory, path, (size_t)(slash - path));
  directory[slash - path] = '\0';
  *last = slash + 1;
  int fd = openat(AT_FDCWD, directory, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail();
  return fd;
}

/* Looks at the target's name, then opens it for writing without emptying it, without following
 * a link and without waiting, to learn that it may be written; gives its descriptor and
 * status, or -1 when there is none. The benchmark's files are no links and belong to the
 * user. */
static int probe(int directory, const char* name, int access, struct stat* st,
                 int read_attributes) {
  uid_t user = geteuid();
  if (fstatat(directory, name, st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) fail();
    return -1;
  }
  if (!S_ISREG(st->st_mode) || st->st_uid != user) fail();
  int fd = openat(directory, name, access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) fail();
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode) || st->st_nlink > 1 || st->st_uid != user) {
    fail();
  }
  char names[1024];
  if (read_attributes && flistxattr(fd, names, sizeof names) != 0) fail();
  return fd;
}

static int new_file_beside(int directory, const struct stat* old) {
  int fd = openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) fail();
  if (old != NULL && fchown(fd, old->st_uid, old->st_gid) != 0) fail();
  return fd;
}

/* The mode last, then the name, then the rename. */
static void put_in_place(int fd, int directory, const char* name, const struct stat* old) {
  char self[32];
  char temporary[32];
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  snprintf(temporary, sizeof temporary, ".quimbelo-%08x", (unsigned)now.tv_nsec);
  if ((old != NULL && fchmod(fd, old->st_mode & 07777) != 0) ||
      linkat(AT_FDCWD, self, directory, temporary, AT_SYMLINK_FOLLOW) != 0 ||
      renameat(directory, temporary, directory, name) != 0 || close(fd) != 0) {
    fail();
  }
}

/* The close of the settings' replacement: the file opened at the start of the write-back,
 * still the one read (the same inode) and holding the bytes read, compared with the new
 * bytes. */
static void replace_settings(int fd, const struct stat* read_status, const unsigned char* read_bytes,
                             size_t read_length, const struct settings_out* s) {
  struct stat st;
  if (fstat(fd, &st) != 0) fail();
  unsigned char current[4096];
  size_t wanted = st.st_size < (off_t)sizeof current ? (size_t)st.st_size : sizeof current;
  if (pread(fd, current, wanted, 0) != (ssize_t)wanted) fail();
  if (wanted == s->used && memcmp(current, s->bytes, s->used) == 0) {
    close(fd);
    return; /* unchanged: left as it is */
  }
  if (st.st_ino != read_status->st_ino || wanted != read_length ||
      memcmp(current, read_bytes, read_length) != 0) {
    fail(); /* changed since it was read: the benchmark's file never is */
  }
  char names[1024];
  if (st.st_nlink > 1 || flistxattr(fd, names, sizeof names) != 0) fail();
  close(fd);
  int new_fd = new_file_beside(AT_FDCWD, &st);
  if (write(new_fd, s->bytes, s->used) != (ssize_t)s->used || fsync(new_fd) != 0) fail();
  struct stat now;
  if (fstatat(AT_FDCWD, "QUIMBELO.CFG", &now, AT_SYMLINK_NOFOLLOW) != 0 ||
      now.st_ino != st.st_ino) {
    fail();
  }
  put_in_place(new_fd, AT_FDCWD, "QUIMBELO.CFG", &st);
}

/* ---- the console: the controlling terminal, one write per line; without one, nothing ---- */

static int console_fd = -1;

static void console_line(const char* text, size_t length) {
  if (console_fd < 0) return;
  char out[3 * LINE_MAX_BYTES + 2];
  memcpy(out, text, length);
  memcpy(out + length, "\r\n", 2);
  if (write(console_fd, out, length + 2) < 0) fail();
}

static void on_signal(int signal_number) {
  (void)signal_number;
}

static void set_handler(int signal_number, void (*handler)(int), int flags,
                        struct sigaction* saved) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, saved);
}

int main(void) {
  /* Start-up: descriptors 0 to 2, the time zone, the signals, the console. */
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
  tzset();
  struct sigaction saved_interrupt;
  set_handler(SIGINT, on_signal, SA_RESTART, &saved_interrupt);
  set_handler(SIGTERM, on_signal, 0, NULL);
  set_handler(SIGHUP, on_signal, 0, NULL);
  set_handler(SIGPIPE, SIG_IGN, 0, NULL);
  set_handler(SIGXFSZ, SIG_IGN, 0, NULL);
  console_fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  struct termios saved_settings;
  int echo_changed = 0;
  int on_terminal = console_fd >= 0;
  if (on_terminal && tcgetpgrp(console_fd) == getpgrp() &&
      tcgetattr(console_fd, &saved_settings) == 0) {
    struct termios quiet = saved_settings;
    quiet.c_lflag &= ~(tcflag_t)(ECHO | ECHOCTL);
    echo_changed = tcsetattr(console_fd, TCSANOW, &quiet) == 0;
  }

  static struct reader r;
  static unsigned char line[LINE_MAX_BYTES];

  /* Count the entries: the lines up to the first empty one. */
  reader_open(&r, "QUIMBELO.TX");
  int entry_count = 0;
  while (entry_count < ENTRY_COUNT_MAX && peek(&r) >= 0 && read_line(&r, NULL) > 0) ++entry_count;
  reader_close(&r);

  /* Read the five settings; the third is a number, taken as a token after any blanks. */
  static unsigned char settings[5][LINE_MAX_BYTES];
  int settings_length[5];
  reader_open(&r, "QUIMBELO.CFG");
  for (int i = 0; i < 5; ++i) {
    if (i != 2) {
      settings_length[i] = read_line(&r, settings[i]);
      continue;
    }
    int c;
    while ((c = peek(&r)) >= 0 && c <= ' ') r.pos++;
    int n = 0;
    while ((c = peek(&r)) > ' ' && n < 32) {
      settings[i][n++] = (unsigned char)c;
      r.pos++;
    }
    settings_length[i] = n;
    read_line(&r, line); /* the rest of the number's line */
  }
  /* What was read, kept for the write-back: the file and its bytes. */
  static unsigned char read_bytes[4096];
  struct stat read_status = r.st;
  size_t read_length = (size_t)r.used < sizeof read_bytes ? (size_t)r.used : sizeof read_bytes;
  memcpy(read_bytes, r.buf, read_length);
  reader_close(&r);

  /* Write them back: gathered, and compared with the file at the close. */
  struct stat st;
  int cfg_fd = probe(AT_FDCWD, "QUIMBELO.CFG", O_RDWR, &st, 0);
  if (cfg_fd < 0) fail();
  static struct settings_out out;
  gather_line(&out, settings[0], (size_t)settings_length[0]);
  gather_line(&out, settings[1], (size_t)settings_length[1]);

  /* Draw the entry from the time of day, as quimbelo does between lines 2 and 3. */
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  uint64_t z = (uint64_t)(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 +
                          now.tv_nsec / 10000000) +
               0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  int chosen_index = (int)(((z >> 32) * (uint64_t)entry_count) >> 32) + 1;

  gather_line(&out, settings[2], (size_t)settings_length[2]);
  gather_line(&out, settings[3], (size_t)settings_length[3]);
  gather_line(&out, settings[4], (size_t)settings_length[4]);
  replace_settings(cfg_fd, &read_status, read_bytes, read_length, &out);

  /* The banner: line 1 with its ESC shown as a glyph, then five lines. Without a terminal
   * nothing is shown. */
  static const char kRule[] = "-----------------------------------------------------";
  static const char kLine1[] = "\xe2\x86\x90[0;37m";
  if (on_terminal) console_line(kLine1, sizeof kLine1 - 1);
  console_line(kRule, sizeof kRule - 1);
  static const char kLine3[] = "   ZOT-Quimbelo / V. 0.9";
  static const char kLine4[] = "   Erzeuge Ausgabe-Datei: ";
  console_line(kLine3, sizeof kLine3 - 1);
  console_line(kLine4, sizeof kLine4 - 1);
  char path[PATH_MAX];
  const char* prefix = getenv("RA");
  size_t path_length = 0;
  if (prefix != NULL) {
    path_length = strlen(prefix);
    memcpy(path, prefix, path_length);
  }
  memcpy(path + path_length, settings[4], (size_t)settings_length[4]);
  path_length += (size_t)settings_length[4];
  memcpy(path + path_length, settings[3], (size_t)settings_length[3]);
  path_length += (size_t)settings_length[3];
  path[path_length] = '\0';
  char shown[3 + PATH_MAX];
  memcpy(shown, "   ", 3);
  memcpy(shown + 3, path, path_length);
  console_line(shown, 3 + path_length);
  console_line(kRule, sizeof kRule - 1);

  /* Read the chosen line. */
  reader_open(&r, "QUIMBELO.TX");
  for (int i = 1; i < chosen_index; ++i) read_line(&r, NULL);
  read_line(&r, line);
  reader_close(&r);

  /* The screen file: a new file beside it, renamed over it when complete. */
  const char* screen_name;
  int directory = open_directory_of(path, &screen_name);
  struct stat old_screen;
  int old_fd = probe(directory, screen_name, O_WRONLY, &old_screen, 1);
  struct writer w;
  w.used = 0;
  w.fd = new_file_beside(directory, old_fd >= 0 ? &old_screen : NULL);
  if (old_fd >= 0) close(old_fd);
  check_device(w.fd);
  append(&w, screen_template, (size_t)(screen_template_end - screen_template));
  flush(&w);
  put_in_place(w.fd, directory, screen_name, old_fd >= 0 ? &old_screen : NULL);
  if (directory != AT_FDCWD) close(directory);

  /* The pause, then the end of the run. */
  volatile int16_t counter = 0;
  while (counter != 32000) counter = (int16_t)(counter + 1);
  if (echo_changed) tcsetattr(console_fd, TCSANOW, &saved_settings);
  if (console_fd >= 0) close(console_fd);
  sigaction(SIGINT, &saved_interrupt, NULL);
  return 0;
}
