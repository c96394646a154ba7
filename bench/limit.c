/* The limit for reading a long list: a plain C program that reads QUIMBELO.TX twice, as
 * quimbelo must, and does nothing else. The first scan counts the entries (the lines up to the
 * first empty one, at most 32767), the second goes up to the drawn entry and keeps its first
 * 255 bytes. Blocks of 64 KiB, memchr for the line ends and the Ctrl-Z that ends the data; no
 * configuration, no console, no screen file. What quimbelo takes beyond this program's time
 * for a long list is what its reading costs on top of the reading itself.
 *
 *   gcc -O2 -static -o limit limit.c */

#define _GNU_SOURCE
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { BLOCK = 65536, LINE_MAX_BYTES = 255, ENTRY_COUNT_MAX = 32767 };

static unsigned char buf[BLOCK];
static int fd, pos, used, ended;

static void fail(void) {
  _exit(1);
}

static void open_list(void) {
  fd = open("QUIMBELO.TX", O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail();
  pos = used = ended = 0;
}

/* Fetches the next block once the buffer is used up; 0 at the end of the data. */
static int fill(void) {
  if (pos < used) return 1;
  if (ended) return 0;
  ssize_t n = read(fd, buf, BLOCK);
  if (n < 0) fail();
  pos = 0;
  used = (int)n;
  unsigned char* ctrl_z = memchr(buf, 0x1A, (size_t)used);
  if (ctrl_z != NULL) used = (int)(ctrl_z - buf);
  ended = n == 0 || ctrl_z != NULL;
  return used > 0;
}

/* Passes over one line and its CR (and an LF right after it); copies its first bytes into
 * line when line is not NULL. Gives the number of bytes before the CR. */
static long pass_line(unsigned char* line) {
  long length = 0;
  while (fill()) {
    unsigned char* start = buf + pos;
    unsigned char* cr = memchr(start, '\r', (size_t)(used - pos));
    long n = cr != NULL ? cr - start : used - pos;
    if (line != NULL && length < LINE_MAX_BYTES) {
      long room = LINE_MAX_BYTES - length;
      memcpy(line + length, start, (size_t)(n < room ? n : room));
    }
    length += n;
    pos += (int)n;
    if (cr != NULL) {
      pos++;
      if (fill() && buf[pos] == '\n') pos++;
      break;
    }
  }
  return length;
}

int main(void) {
  static unsigned char line[LINE_MAX_BYTES];

  open_list();
  int entry_count = 0;
  while (entry_count < ENTRY_COUNT_MAX && fill() && pass_line(NULL) > 0) ++entry_count;
  if (close(fd) != 0) fail();

  /* Any entry alike, as quimbelo draws it. */
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  srandom((unsigned)now.tv_nsec);
  int chosen_index = entry_count > 0 ? (int)(random() % entry_count) + 1 : 1;

  open_list();
  for (int i = 1; i < chosen_index; ++i) pass_line(NULL);
  pass_line(line);
  if (close(fd) != 0) fail();
  volatile unsigned char kept = line[0]; /* the entry is read, not just passed over */
  (void)kept;
  return 0;
}
