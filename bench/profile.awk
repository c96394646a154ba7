# Reads `strace -y -s 0` output of one run and prints its system calls grouped by the file each
# refers to, with the block rule checked for every file the program reads or writes: reads of
# read_block bytes, writes of 128 bytes.
#
# Variables: screen, console, stdout_file (absolute paths of those files), console_lines (the
# number of lines the console received), read_block (the size of the blocks the program reads).

function base(p) {
  sub(/.*\//, "", p)
  return p
}

function directory(p) {
  sub(/\/[^\/]*$/, "", p)
  return p
}

function classify(p, b) {
  if (p == "") return ""
  b = base(p)
  if (b == "QUIMBELO.TX") return "QUIMBELO.TX"
  if (b == "QUIMBELO.CFG") return "QUIMBELO.CFG"
  # A replacement's new file: made nameless in the directory of the file it replaces (the open
  # of that directory), written as "#inode", linked through /proc/self/fd under a short name,
  # then renamed over the file.
  if (b ~ /^#[0-9]+$/ || b ~ /^\.quimbelo-/ || p ~ /^\/proc\/self\/fd\//) return "new file"
  if (b == ".") return "new file"
  # The screen file's directory, from which its new file is made, linked and renamed.
  if (p == directory(screen) || p == base(directory(screen))) return "screen directory"
  if (p == screen || b == base(screen)) return "screen file"
  if (p == console || p == "/dev/tty") return "console"
  if (p == stdout_file) return "standard output"
  if (p == "/dev/null") return "standard input"
  return "other: " p
}

function add_call(cls, name) {
  if (!(cls in seen)) {
    seen[cls] = 1
    order[++classes] = cls
  }
  # The calls in order, a run of the same call shown once with its count.
  if (last_name[cls] == name) {
    run_count[cls]++
  } else {
    flush_run(cls)
    last_name[cls] = name
    run_count[cls] = 1
  }
  calls[cls]++
}

function flush_run(cls) {
  if (last_name[cls] == "") return
  sequence[cls] = sequence[cls] (sequence[cls] == "" ? "" : " ") last_name[cls] \
      (run_count[cls] > 1 ? "x" run_count[cls] : "")
}

# The last argument before ") = ", the byte count of a read or write.
function requested(line, s) {
  s = line
  sub(/\) += .*/, "", s)
  sub(/.*, /, "", s)
  return s + 0
}

function result(line, s) {
  s = line
  sub(/.*\) += /, "", s)
  return s
}

function start_opening(fd, cls) {
  openings++
  opening_class[openings] = cls
  opening_reads[openings] = 0
  opening_writes[openings] = 0
  opening_bytes[openings] = 0
  opening_fault[openings] = ""
  open_opening[fd] = openings
}

function note_transfer(fd, name, asked, got, s, n) {
  if (!(fd in open_opening)) return
  s = open_opening[fd]
  if ((name == "read" && asked != read_block) || (name == "write" && asked > 128))
    opening_fault[s] = opening_fault[s] " " name " of " asked " bytes;"
  if (name == "read") {
    n = ++opening_reads[s]
    read_got[s, n] = got
  } else {
    n = ++opening_writes[s]
    write_asked[s, n] = asked
    if (got != asked) opening_fault[s] = opening_fault[s] " short write;"
  }
  if (got > 0) opening_bytes[s] += got
}

function ceil_blocks(bytes, size) { return int((bytes + size - 1) / size) }

# Every read moves a whole block of read_block bytes but the last one with data, which may be
# followed by one read that finds the end; every write passes on 128 bytes but the last.
function judge(s, n, i, ok, last, blocks, expected, text) {
  ok = opening_fault[s] == ""
  text = ""
  n = opening_reads[s]
  if (n > 0) {
    last = read_got[s, n]
    for (i = 1; i < n; ++i) {
      if (read_got[s, i] == read_block) continue
      if (i == n - 1 && last == 0) continue
      ok = 0
    }
    blocks = ceil_blocks(opening_bytes[s], read_block)
    expected = blocks + (last == 0 ? 1 : 0)
    if (n != expected) ok = 0
    text = sprintf("%d reads for %d bytes (%d blocks%s)", n, opening_bytes[s], blocks,
                   last == 0 ? " + the read that finds the end" : "")
  }
  n = opening_writes[s]
  if (n > 0) {
    for (i = 1; i < n; ++i) if (write_asked[s, i] != 128) ok = 0
    blocks = ceil_blocks(opening_bytes[s], 128)
    if (n != blocks) ok = 0
    text = sprintf("%d writes for %d bytes (%d blocks)", n, opening_bytes[s], blocks)
  }
  if (text == "") text = "no data"
  if (!ok) faults++
  return text (ok ? ": ok" : ": BROKEN" opening_fault[s])
}

{
  line = $0
  sub(/^[0-9]+ +/, "", line)  # the process number that strace -f puts first
  if (line ~ /^\+\+\+/ || line ~ /^---/) next
  name = line
  sub(/\(.*/, "", name)
  path = ""
  fd = -1
  if (match(line, /^[a-z_0-9]+at2?\([0-9]+<[^>]*>, "[^"]*"/)) {
    # A call relative to a directory descriptor: the name in that directory.
    path = substr(line, index(line, "<") + 1)
    sub(/>.*/, "", path)
    name_in = line
    sub(/^[^"]*"/, "", name_in)
    sub(/".*/, "", name_in)
    if (name_in != "") path = path "/" name_in
  } else if (match(line, /^[a-z_0-9]+\([0-9]+</)) {
    fd = substr(line, index(line, "(") + 1) + 0
    path = substr(line, RLENGTH + 1)
    sub(/>.*/, "", path)
  } else if (match(line, /"[^"]*"/)) {
    path = substr(line, RSTART + 1, RLENGTH - 2)
  }
  cls = classify(path)
  total++

  if (!started && name == "openat" && cls == "QUIMBELO.TX") started = 1
  if (!started) {
    startup++
    if (!(name in startup_count)) startup_order[++startup_names] = name
    startup_count[name]++
    next
  }
  if (cls == "") cls = "(no file)"
  label = name
  if (name == "openat") {
    ret = result(line)
    if (ret ~ /^[0-9]/) start_opening(ret + 0, cls)
    if (line ~ /O_WRONLY|O_RDWR/) label = "open-w"; else label = "open"
  }
  if (name == "newfstatat" || name == "fstat") label = "fstat"
  if (name == "read" || name == "write") note_transfer(fd, name, requested(line), result(line) + 0)
  if (name == "close" && fd in open_opening) {
    closed[++closed_count] = open_opening[fd]
    delete open_opening[fd]
  }
  add_call(cls, label)
  if (cls == "console" && name == "write") console_writes++
  if (cls == "standard output" && name == "write") stdout_writes++
}

END {
  printf "  start-up, before the first file is opened: %d calls\n    ", startup
  for (i = 1; i <= startup_names; ++i) {
    n = startup_order[i]
    printf "%s%s", n, (startup_count[n] > 1 ? "x" startup_count[n] : "")
    printf (i < startup_names ? ", " : "\n")
  }
  printf "  after start-up, by file (%d calls):\n", total - startup
  for (i = 1; i <= classes; ++i) {
    c = order[i]
    flush_run(c)
    printf "    %-20s %4d  %s\n", c, calls[c], sequence[c]
  }
  if (!("standard output" in seen)) printf "    %-20s %4d\n", "standard output", 0
  printf "  the block rule (reads of %d bytes, writes of 128), per open of a file:\n", read_block
  for (i = 1; i <= closed_count; ++i) {
    s = closed[i]
    printf "    %-20s %s\n", opening_class[s], judge(s)
  }
  for (fd in open_opening) {
    printf "    %-20s left open: BROKEN\n", opening_class[open_opening[fd]]
    faults++
  }
  printf "  console: %d writes for %d lines%s\n", console_writes, console_lines,
         console_writes == console_lines ? ": one write per line, ok" : ": BROKEN"
  if (console_writes != console_lines) faults++
  printf "  standard output: %d writes%s\n", stdout_writes, stdout_writes == 0 ? ": ok" : ": BROKEN"
  if (stdout_writes != 0) faults++
  printf "  %d system calls in all; %s\n", total,
         faults ? faults " BROKEN" : "every file keeps the block rule"
}
