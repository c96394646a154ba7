#!/usr/bin/env bash
# Speed and memory of quimbelo: the system calls of one complete run per file, the run time
# beside a C program that makes the same calls, and memory and time for growing lists.
#
#   bench/run.sh [path/to/quimbelo]      (default: build/release/src/quimbelo)
#
# RUNS (default 200) sets the number of timed runs of a typical run. The work directory is made
# under TMPDIR; TMPDIR=/dev/shm keeps the disk (and the fsync of the write-back) out of the
# times.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
program=$(realpath "${1:-$repo/build/release/src/quimbelo}")
runs=${RUNS:-200}

if [[ ! -x $program ]]; then
  echo "no program at $program; build it first: cmake --preset release && cmake --build build/release" >&2
  exit 1
fi

# ---- tools ---------------------------------------------------------------------------------

missing=()
need() { command -v "$1" >/dev/null 2>&1 || missing+=("$2"); }
need strace strace
need gcc gcc
need setsid util-linux
[[ -x /usr/bin/time ]] || missing+=(time)
[[ -e /usr/lib/x86_64-linux-gnu/libc.a || -e /usr/lib/libc.a ]] || missing+=(libc6-dev)
if ((${#missing[@]})); then
  echo "missing tools: ${missing[*]}; installing them with apt-get" >&2
  if [[ $(id -u) -ne 0 ]]; then
    echo "run as root, or install them yourself: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null
fi
have_hyperfine=0
command -v hyperfine >/dev/null 2>&1 && have_hyperfine=1

# ---- fixtures ------------------------------------------------------------------------------

work=$(mktemp -d "${TMPDIR:-/tmp}/quimbelo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset RA  # the screen file goes to out/BILD.ANS in the fixture

# make_fixture DIR COUNT LENGTH: a configuration and a list of COUNT entries of LENGTH bytes
# each (before the CR LF). The entries differ only in a five-digit number, so the screen file
# has the same length whichever is drawn.
make_fixture() {
  local dir=$1 count=$2 length=$3
  mkdir -p "$dir/out"
  printf 'Anna\r\n2\r\n1\r\nBILD.ANS\r\nout/\r\n' >"$dir/QUIMBELO.CFG"
  awk -v n="$count" -v len="$length" 'BEGIN {
    fill = "Wer zuletzt lacht, hat den Witz nicht verstanden. "
    while (length(fill) < len) fill = fill fill
    for (i = 1; i <= n; ++i) {
      line = sprintf("Spruch Nummer %05d$2Zweite Zeile$3Dritte Zeile des Spruchs$4Vierte$5Ende$6", i)
      line = line substr(fill, 1, len - length(line))
      printf "%s\r\n", line
    }
  }' >"$dir/QUIMBELO.TX"
}

# run_once DIR CMD...: one run in DIR without a controlling terminal, the console on a file.
run_once() {
  local dir=$1
  shift
  (cd "$dir" && setsid -w "$@" </dev/null >"$dir/stdout.txt" 2>"$dir/console.txt")
}

# build_reference DIR: the C yardstick, taking its screen file from a run of quimbelo in DIR.
build_reference() {
  local dir=$1
  run_once "$dir" "$program"
  cp "$dir/out/BILD.ANS" "$dir/screen-template.ans"
  # Hardened and linked as quimbelo is (CMakeLists.txt), so the comparison is of like with like.
  gcc -O2 -fPIE -fstack-protector-strong -fstack-clash-protection -fcf-protection \
    -D_FORTIFY_SOURCE=2 -static-pie -Wl,-z,relro -Wl,-z,now \
    -DSCREEN_TEMPLATE="\"$dir/screen-template.ans\"" -o "$dir/reference" \
    "$here/reference.c"
}

# median_of: the median of the numbers on standard input, one a line.
median_of() {
  sort -g | awk '{ t[NR] = $1 } END { printf "%.1f\n", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

# medians_us DIR RUNS CMD_A CMD_B: the median wall-clock time of each command in microseconds,
# one line each, measured in one invocation. The runs come in rounds that take turns, A B then
# B A, so a drift of a busy machine falls on both alike. Leaves the mean user and system CPU
# time of each ("user system", one line each) in DIR/cpu.txt when hyperfine measures.
medians_us() {
  local dir=$1 count=$2 a=$3 b=$4 rounds=10 round per
  per=$(((count + rounds - 1) / rounds))
  : >"$dir/samples.txt"
  : >"$dir/cpu-samples.txt"
  if ((have_hyperfine)); then
    for ((round = 0; round < rounds; ++round)); do
      local first=$a second=$b
      ((round % 2)) && first=$b second=$a
      (cd "$dir" && setsid -w hyperfine -N --style none --warmup 3 --runs "$per" \
        --export-json "$dir/times.json" "$first" "$second" </dev/null >/dev/null 2>&1)
      # Each result: its command, then its user and system means, then its times.
      awk -v a="$a" -v samples="$dir/samples.txt" -v cpu="$dir/cpu-samples.txt" '
        /"command":/ { k = index($0, "\"" a "\"") ? 0 : 1 }
        /"user":/ { gsub(/[^0-9.eE+-]/, "", $2); user = $2 }
        /"system":/ { gsub(/[^0-9.eE+-]/, "", $2); print k, user * 1e6, $2 * 1e6 >>cpu }
        /"times":/ { in_times = 1; next }
        in_times && /\]/ { in_times = 0 }
        in_times { gsub(/[^0-9.eE+-]/, ""); print k, $0 * 1e6 >>samples }
      ' "$dir/times.json"
    done
    for k in 0 1; do
      awk -v k="$k" '$1 == k { u += $2; s += $3; n++ } END { printf "%.1f %.1f\n", u / n, s / n }' \
        "$dir/cpu-samples.txt"
    done >"$dir/cpu.txt"
  else
    # bash reads EPOCHREALTIME without starting a process.
    (cd "$dir" && setsid -w bash -c '
      count=$1; a=$2; b=$3
      for ((i = 0; i < count; ++i)); do
        t0=$EPOCHREALTIME; $a </dev/null >/dev/null 2>&1; t1=$EPOCHREALTIME
        $b </dev/null >/dev/null 2>&1; t2=$EPOCHREALTIME
        echo "0 $((${t1/./} - ${t0/./}))"; echo "1 $((${t2/./} - ${t1/./}))"
      done' _ "$count" "$a" "$b" </dev/null >"$dir/samples.txt")
    rm -f "$dir/cpu.txt"
  fi
  awk '$1 == 0 { print $2 }' "$dir/samples.txt" | median_of
  awk '$1 == 1 { print $2 }' "$dir/samples.txt" | median_of
}

# peak_rss_kib DIR RUNS: the largest maximum resident set size over RUNS runs.
peak_rss_kib() {
  local dir=$1 count=$2 i peak=0 rss
  for ((i = 0; i < count; ++i)); do
    run_once "$dir" /usr/bin/time -f %M -o "$dir/rss.txt" "$program"
    rss=$(tail -n 1 "$dir/rss.txt")
    ((rss > peak)) && peak=$rss
  done
  echo "$peak"
}

# profile DIR CMD...: the system calls of one run, grouped by file.
profile() {
  local dir=$1
  shift
  (cd "$dir" && setsid -w strace -f -y -s 0 -o "$dir/strace.txt" "$@" \
    </dev/null >"$dir/stdout.txt" 2>"$dir/console.txt")
  awk -v screen="$dir/out/BILD.ANS" -v console="$dir/console.txt" \
    -v stdout_file="$dir/stdout.txt" -v console_lines="$(grep -c $'\r$' "$dir/console.txt")" \
    -f "$here/profile.awk" "$dir/strace.txt"
}

# The calls of a run in order, a run of the same call counted once: how the chosen entry's
# scan differs in length from one run to the next does not show. getrandom is left out: the C
# library's mkostemp asks for random bits only in some runs, whichever program calls it.
call_shape() {
  sed -E -e 's/^[0-9]+ +//' -e '/^\+\+\+/d' -e '/^getrandom\(/d' -e 's/\(.*//' "$1" | uniq
}

echo "quimbelo benchmark: $program"
echo "work directory: $work ($(stat -f -c %T "$work") file system)"
echo "timer: $( ((have_hyperfine)) && echo "hyperfine -N" || echo "bash loop over EPOCHREALTIME")"
echo

# ---- 1. system calls -----------------------------------------------------------------------

typical=$work/typical
make_fixture "$typical" 20 90
build_reference "$typical"
echo "1. System calls of one complete run (20 entries of 90 bytes, no terminal, console on a file)"
profile "$typical" "$program"
cp "$typical/strace.txt" "$typical/strace-quimbelo.txt"
(cd "$typical" && setsid -w strace -f -o "$typical/strace-reference.txt" ./reference \
  </dev/null >/dev/null 2>&1)
if diff <(call_shape "$typical/strace-quimbelo.txt") <(call_shape "$typical/strace-reference.txt") \
  >"$typical/shape.diff"; then
  echo "  the C reference makes the same sequence of calls"
else
  echo "  the C reference differs in its sequence of calls:"
  sed 's/^/    /' "$typical/shape.diff"
fi
echo

# ---- 2. run time beside the C reference ----------------------------------------------------

echo "2. Whole-process time of a typical run, median of $runs runs"
mapfile -t t < <(medians_us "$typical" "$runs" "$program" "$typical/reference")
ratio=$(awk -v a="${t[0]}" -v b="${t[1]}" 'BEGIN { printf "%.3f", a / b }')
verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.15) ? "ok" : "OVER THE TARGET" }')
printf "  quimbelo     %9.1f us\n  C reference  %9.1f us\n  ratio        %9s    (target at most 1.15: %s)\n" \
  "${t[0]}" "${t[1]}" "$ratio" "$verdict"
if [[ -s $typical/cpu.txt ]]; then
  mapfile -t cpu <"$typical/cpu.txt"
  echo "  mean CPU time, user + system: quimbelo ${cpu[0]/ / + } us, C reference ${cpu[1]/ / + } us"
fi
echo

# ---- 3. memory and time by the size of the list --------------------------------------------

echo "3. Peak memory and time for lists of entries of 250 bytes (the drawn entry, and so the"
echo "   length of the second scan, changes from run to run: the times are medians)"
printf "  %8s %10s %10s %12s %12s %7s   %s\n" entries "list KiB" "max RSS" "quimbelo us" \
  "reference us" ratio "system calls of one run"
declare -A rss us kib
for n in 10 1000 32767; do
  dir=$work/list-$n
  make_fixture "$dir" "$n" 250
  build_reference "$dir"
  calls=$(profile "$dir" "$program" | tail -n 1 | sed 's/^ *//')
  case $n in 10) r=$runs ;; 1000) r=200 ;; *) r=50 ;; esac
  mapfile -t t < <(medians_us "$dir" "$r" "$program" "$dir/reference")
  rss[$n]=$(peak_rss_kib "$dir" 20)
  us[$n]=${t[0]}
  kib[$n]=$(awk -v b="$(stat -c %s "$dir/QUIMBELO.TX")" 'BEGIN { printf "%.1f", b / 1024 }')
  printf "  %8d %10s %6d KiB %12.1f %12.1f %7.3f   %s\n" "$n" "${kib[$n]}" "${rss[$n]}" \
    "${t[0]}" "${t[1]}" "$(awk -v a="${t[0]}" -v b="${t[1]}" 'BEGIN { print a / b }')" "$calls"
done
growth=$((rss[32767] - rss[10]))
echo "  memory from 10 to 32,767 entries: $((growth >= 0 ? growth : -growth)) KiB apart" \
  "(target within 64 KiB: $( ((growth <= 64 && growth >= -64)) && echo ok || echo "OVER THE TARGET"))"
awk -v t10="${us[10]}" -v t1k="${us[1000]}" -v t32k="${us[32767]}" \
  -v k10="${kib[10]}" -v k1k="${kib[1000]}" -v k32k="${kib[32767]}" 'BEGIN {
  a = (t1k - t10) / ((k1k - k10) / 1024)
  b = (t32k - t10) / ((k32k - k10) / 1024)
  printf "  time per MiB of list beyond the fixed cost: %.0f us (10 to 1,000), %.0f us (10 to 32,767)\n", a, b
  printf "  %s\n", (a > 0 && b / a < 1.3 && a / b < 1.3) ? "linear in the size of the list" : "NOT LINEAR: the two slopes differ by more than 30 %"
}'
echo

# ---- 4. heap allocations after start-up ----------------------------------------------------

echo "4. Heap allocations once the run has started (from run_program on)"
if command -v gdb >/dev/null 2>&1 && grep -q ' quimbelo::run_program(' <(nm -C "$program" 2>/dev/null); then
  cat >"$work/heap.gdb" <<'EOF'
set pagination off
set confirm off
break quimbelo::run_program
run </dev/null >/dev/null 2>/dev/null
dprintf malloc,"heap call: malloc\n"
dprintf calloc,"heap call: calloc\n"
dprintf realloc,"heap call: realloc\n"
dprintf aligned_alloc,"heap call: aligned_alloc\n"
continue
EOF
  heap=$(cd "$work/list-1000" && setsid -w gdb -q -batch -x "$work/heap.gdb" "$program" \
    </dev/null 2>&1 | grep -c '^heap call:' || true)
  echo "  $heap calls of malloc, calloc, realloc or aligned_alloc in a run over 1,000 entries" \
    "($( ((heap == 0)) && echo ok || echo "BROKEN: the run allocates"))"
else
  echo "  skipped: needs gdb and a program with its symbols"
fi
