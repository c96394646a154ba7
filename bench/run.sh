#!/usr/bin/env bash
# Speed and memory of quimbelo: the system calls of one complete run per file; the typical run
# beside the build of an earlier commit and beside a C program that makes the same calls; and
# memory and time for growing lists beside the limit of reading a list twice and beside other
# programs that pick a random line. Every time is measured side by side in one run of this
# script and compared as a ratio.
#
#   bench/run.sh [path/to/quimbelo]      (default: build/release/src/quimbelo)
#
# RUNS (default 300) sets the number of timed runs of the typical run. BASELINE names the git
# commit whose build the typical run is compared with (default: where this branch left main,
# or on main itself the commit before HEAD; "none" skips it). The work directory is made under
# TMPDIR; TMPDIR=/dev/shm keeps the disk (and the fsync of the write-back) out of the times.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
program=$(realpath "${1:-$repo/build/release/src/quimbelo}")
runs=${RUNS:-300}
read_block=65536  # the program fetches blocks of this size; it writes blocks of 128 bytes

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

# fortune (with strfile for its index) is one of the programs compared; without it that column
# is skipped.
PATH=$PATH:/usr/games
if ! command -v fortune >/dev/null 2>&1 || ! command -v strfile >/dev/null 2>&1; then
  if [[ $(id -u) -eq 0 ]]; then
    echo "fortune is missing; installing fortune-mod with apt-get" >&2
    apt-get install -y -qq fortune-mod >/dev/null 2>&1 ||
      (apt-get update -qq && apt-get install -y -qq fortune-mod >/dev/null 2>&1) || true
  fi
fi
have_fortune=0
if command -v fortune >/dev/null 2>&1 && command -v strfile >/dev/null 2>&1; then
  have_fortune=1
else
  echo "fortune or strfile is missing (package fortune-mod): its column is skipped" >&2
fi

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

# build_baseline: builds the program at the commit BASELINE names, from an export of that
# commit into the work directory, and prints the program's path; prints nothing (and says why)
# when there is nothing to build.
build_baseline() {
  local revision=${BASELINE:-} base head source=$work/baseline-source build=$work/baseline-build
  if [[ $revision == none ]]; then
    echo "  BASELINE=none: no comparison with an earlier build" >&2
    return
  fi
  if ! command -v git >/dev/null 2>&1 || ! command -v cmake >/dev/null 2>&1 ||
    ! git -C "$repo" rev-parse --git-dir >/dev/null 2>&1; then
    echo "  no git checkout or no cmake: no comparison with an earlier build" >&2
    return
  fi
  if [[ -z $revision ]]; then
    head=$(git -C "$repo" rev-parse HEAD)
    base=$(git -C "$repo" merge-base HEAD main 2>/dev/null || true)
    revision=$([[ -n $base && $base != "$head" ]] && echo "$base" || echo HEAD~1)
  fi
  mkdir -p "$source"
  if ! git -C "$repo" archive "$revision" | tar -x -C "$source" ||
    ! cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUIMBELO_TESTS=OFF \
      >"$work/baseline-build.log" 2>&1 ||
    ! cmake --build "$build" -j 8 >>"$work/baseline-build.log" 2>&1; then
    echo "  the build of $revision failed: no comparison with an earlier build" >&2
    return
  fi
  echo "  baseline: $(git -C "$repo" log -1 --format='%h %s' "$revision")" >&2
  echo "$build/src/quimbelo"
}

# make_fortunes DIR: the list as a fortune file with its strfile index, for `fortune`.
make_fortunes() {
  local dir=$1
  tr -d '\r' <"$dir/QUIMBELO.TX" | awk '{ print; print "%" }' >"$dir/fortunes"
  strfile -s "$dir/fortunes" "$dir/fortunes.dat"
}

# median_of: the median of the numbers on standard input, one a line.
median_of() {
  sort -g | awk '{ t[NR] = $1 } END { printf "%.1f\n", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

# medians_us DIR RUNS CMD...: the median wall-clock time of each command in microseconds, one
# line each in the order given, all measured in one go. The runs come in rounds, and each round
# starts with the next command in turn, so a drift of a busy machine falls on all alike. Leaves
# the mean user and system CPU time of each ("user system", one line each) in DIR/cpu.txt when
# hyperfine measures. A command is a program and its arguments, separated by blanks.
medians_us() {
  local dir=$1 count=$2 rounds=10 round per k n
  shift 2
  local -a commands=("$@") order
  n=${#commands[@]}
  per=$(((count + rounds - 1) / rounds))
  : >"$dir/samples.txt"
  : >"$dir/cpu-samples.txt"
  if ((have_hyperfine)); then
    for ((round = 0; round < rounds; ++round)); do
      order=()
      for ((k = 0; k < n; ++k)); do order+=("${commands[(round + k) % n]}"); done
      if ! (cd "$dir" && setsid -w hyperfine -N --style none --warmup 3 --runs "$per" \
        --export-json "$dir/times.json" "${order[@]}" </dev/null >"$dir/hyperfine.log" 2>&1); then
        echo "hyperfine failed in $dir:" >&2
        cat "$dir/hyperfine.log" >&2
        exit 1
      fi
      # The results come in the order of the round: the k-th is command (round + k) mod n.
      awk -v round="$round" -v n="$n" -v samples="$dir/samples.txt" -v cpu="$dir/cpu-samples.txt" '
        /"command":/ { k = (round + r++) % n }
        /"user":/ { gsub(/[^0-9.eE+-]/, "", $2); user = $2 }
        /"system":/ { gsub(/[^0-9.eE+-]/, "", $2); print k, user * 1e6, $2 * 1e6 >>cpu }
        /"times":/ { in_times = 1; next }
        in_times && /\]/ { in_times = 0 }
        in_times { gsub(/[^0-9.eE+-]/, ""); print k, $0 * 1e6 >>samples }
      ' "$dir/times.json"
    done
    for ((k = 0; k < n; ++k)); do
      awk -v k="$k" '$1 == k { u += $2; s += $3; n++ } END { printf "%.1f %.1f\n", u / n, s / n }' \
        "$dir/cpu-samples.txt"
    done >"$dir/cpu.txt"
  else
    # bash reads EPOCHREALTIME without starting a process.
    (cd "$dir" && setsid -w bash -c '
      count=$1; shift; n=$#; commands=("$@")
      for ((i = 0; i < count; ++i)); do
        for ((k = 0; k < n; ++k)); do
          c=$(((i + k) % n))
          t0=$EPOCHREALTIME; ${commands[c]} </dev/null >/dev/null 2>&1; t1=$EPOCHREALTIME
          echo "$c $((${t1/./} - ${t0/./}))"
        done
      done' _ "$count" "${commands[@]}" </dev/null >"$dir/samples.txt")
    rm -f "$dir/cpu.txt"
  fi
  for ((k = 0; k < n; ++k)); do
    awk -v k="$k" '$1 == k { print $2 }' "$dir/samples.txt" | median_of
  done
}

# ratio A B: A / B to three decimals.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'
}

# verdict RATIO OPERATOR LIMIT: "ok" when RATIO OPERATOR LIMIT holds (<= or <), else a warning.
verdict() {
  awk -v r="$1" -v op="$2" -v limit="$3" 'BEGIN {
    ok = (op == "<") ? r < limit : r <= limit
    print ok ? "ok" : "OVER THE TARGET"
  }'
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

# resident_at_exit_kib DIR: the memory resident when a run ends, counted in its page tables
# (/proc/PID/smaps_rollup) while gdb holds it at exit_group. Nothing is freed during a run, so
# this is its peak, to the page. Prints nothing without gdb and its Python.
have_gdb=0
command -v gdb >/dev/null 2>&1 && gdb -q -batch -ex 'python print(1)' >/dev/null 2>&1 && have_gdb=1
resident_at_exit_kib() {
  local dir=$1
  ((have_gdb)) || return 0
  cat >"$dir/resident.gdb" <<'EOF'
set pagination off
set confirm off
catch syscall exit_group
run </dev/null >/dev/null 2>/dev/null
python
for line in open("/proc/%d/smaps_rollup" % gdb.selected_inferior().pid):
    if line.startswith("Rss:"):
        print("resident " + line.split()[1])
end
kill
EOF
  (cd "$dir" && setsid -w gdb -q -batch -x "$dir/resident.gdb" "$program" </dev/null 2>&1 |
    awk '$1 == "resident" { print $2 }')
}

# profile DIR CMD...: the system calls of one run, grouped by file.
profile() {
  local dir=$1
  shift
  (cd "$dir" && setsid -w strace -f -y -s 0 -o "$dir/strace.txt" "$@" \
    </dev/null >"$dir/stdout.txt" 2>"$dir/console.txt")
  awk -v screen="$dir/out/BILD.ANS" -v console="$dir/console.txt" \
    -v stdout_file="$dir/stdout.txt" -v console_lines="$(grep -c $'\r$' "$dir/console.txt")" \
    -v read_block="$read_block" -f "$here/profile.awk" "$dir/strace.txt"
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
baseline_program=$(build_baseline)
gcc -O2 -static -o "$work/limit" "$here/limit.c"
# The awk pick: each line replaces the one kept so far with chance 1 / NR (reservoir sampling).
printf '%s\n' 'BEGIN { srand() }' 'rand() * NR < 1 { pick = $0 }' 'END { print pick }' \
  >"$work/pick.awk"
awk_name=$(basename "$(readlink -f "$(command -v awk)")")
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

# ---- 2. the typical run beside an earlier build and the C reference ------------------------

echo "2. Whole-process time of a typical run (20 entries of 90 bytes), median of $runs runs each"
typical_commands=("$program" "$typical/reference")
[[ -n $baseline_program ]] && typical_commands+=("$baseline_program")
mapfile -t t < <(medians_us "$typical" "$runs" "${typical_commands[@]}")
printf "  quimbelo        %9.1f us\n  C reference     %9.1f us\n" "${t[0]}" "${t[1]}"
[[ -n $baseline_program ]] && printf "  earlier build   %9.1f us\n" "${t[2]}"
if [[ -s $typical/cpu.txt ]]; then
  mapfile -t cpu <"$typical/cpu.txt"
  echo "  mean CPU time, user + system: quimbelo ${cpu[0]/ / + } us, C reference ${cpu[1]/ / + } us"
fi
typical_reference_ratio=$(ratio "${t[0]}" "${t[1]}")
typical_baseline_ratio=
[[ -n $baseline_program ]] && typical_baseline_ratio=$(ratio "${t[0]}" "${t[2]}")
echo

# ---- 3. memory and time by the size of the list --------------------------------------------

echo "3. Lists of entries of 250 bytes: peak memory, and median times measured side by side (the"
echo "   drawn entry, and so the length of the second scan, changes from run to run)"
list_names=("quimbelo" "two scans" "C reference" "shuf -n 1" "$awk_name pick")
((have_fortune)) && list_names+=("fortune")
printf "  %8s %9s %9s %9s" entries "list KiB" "max RSS" "at exit"
for name in "${list_names[@]}"; do printf " %12s" "$name"; done
printf "   (us)\n"
declare -A rss resident us kib times calls
for n in 10 1000 32767; do
  dir=$work/list-$n
  make_fixture "$dir" "$n" 250
  build_reference "$dir"
  calls[$n]=$(profile "$dir" "$program" | tail -n 1 | sed 's/^ *//')
  list_commands=("$program" "$work/limit" "$dir/reference" "shuf -n 1 QUIMBELO.TX"
    "awk -f $work/pick.awk QUIMBELO.TX")
  if ((have_fortune)); then
    make_fortunes "$dir" >/dev/null
    list_commands+=("fortune $dir/fortunes")
  fi
  case $n in 10) r=200 ;; 1000) r=200 ;; *) r=150 ;; esac
  mapfile -t t < <(medians_us "$dir" "$r" "${list_commands[@]}")
  rss[$n]=$(peak_rss_kib "$dir" 20)
  resident[$n]=$(resident_at_exit_kib "$dir")
  us[$n]=${t[0]}
  times[$n]="${t[*]}"
  kib[$n]=$(awk -v b="$(stat -c %s "$dir/QUIMBELO.TX")" 'BEGIN { printf "%.1f", b / 1024 }')
  printf "  %8d %9s %5d KiB %5s KiB" "$n" "${kib[$n]}" "${rss[$n]}" "${resident[$n]:--}"
  for time in "${t[@]}"; do printf " %12.1f" "$time"; done
  printf "\n"
done
echo "  ratio of quimbelo's time to each:"
for n in 10 1000 32767; do
  read -r -a t <<<"${times[$n]}"
  printf "  %8d %9s %9s %9s %12s" "$n" "" "" "" ""
  for ((k = 1; k < ${#t[@]}; ++k)); do printf " %12s" "$(ratio "${t[0]}" "${t[k]}")"; done
  printf "\n"
done
echo "  system calls of one run:"
for n in 10 1000 32767; do echo "  $(printf %8d "$n")   ${calls[$n]}"; done
awk -v t10="${us[10]}" -v t1k="${us[1000]}" -v t32k="${us[32767]}" \
  -v k10="${kib[10]}" -v k1k="${kib[1000]}" -v k32k="${kib[32767]}" 'BEGIN {
  a = (t1k - t10) / ((k1k - k10) / 1024)
  b = (t32k - t10) / ((k32k - k10) / 1024)
  printf "  time per MiB of list beyond the fixed cost: %.0f us (10 to 1,000), %.0f us (10 to 32,767)\n", a, b
}'
echo

# ---- 4. the targets -----------------------------------------------------------------------

echo "4. Targets: ratios of quimbelo's median time to the other program's, from the runs above"
target() {  # target TEXT RATIO OPERATOR LIMIT
  printf "  %-52s %7s   (target %s %s: %s)\n" "$1" "$2" "$3" "$4" "$(verdict "$2" "$3" "$4")"
}
read -r -a t32k <<<"${times[32767]}"
read -r -a t1k <<<"${times[1000]}"
target "32,767 entries, beside two scans (the limit)" "$(ratio "${t32k[0]}" "${t32k[1]}")" "<=" 1.5
target "32,767 entries, beside shuf -n 1" "$(ratio "${t32k[0]}" "${t32k[3]}")" "<" 1
target "32,767 entries, beside the $awk_name reservoir pick" \
  "$(ratio "${t32k[0]}" "${t32k[4]}")" "<" 1
if ((have_fortune)); then
  target "32,767 entries, beside fortune with its index" \
    "$(ratio "${t32k[0]}" "${t32k[5]}")" "<=" 1.25
else
  echo "  32,767 entries, beside fortune: skipped, fortune-mod is not installed"
fi
target "1,000 entries, beside two scans (the limit)" "$(ratio "${t1k[0]}" "${t1k[1]}")" "<=" 1.5
if [[ -n $typical_baseline_ratio ]]; then
  target "typical run, beside the earlier build" "$typical_baseline_ratio" "<=" 1.02
else
  echo "  typical run, beside the earlier build: skipped, no earlier build"
fi
target "typical run, beside the C reference" "$typical_reference_ratio" "<=" 1.15
# The page tables count every page; the kernel's maximum resident set size (max RSS) moves in
# coarser steps (of 128 KiB on a kernel that sums its page counts per CPU in batches of 32), so
# it judges only without gdb.
if [[ -n ${resident[10]} && -n ${resident[32767]} ]]; then
  growth=$((resident[32767] - resident[10]))
  measure="resident at exit"
else
  growth=$((rss[32767] - rss[10]))
  measure="max RSS"
fi
growth=$((growth >= 0 ? growth : -growth))
printf "  %-52s %3d KiB   (target within 64 KiB: %s)\n" \
  "memory, 10 against 32,767 entries ($measure)" "$growth" \
  "$( ((growth <= 64)) && echo ok || echo "OVER THE TARGET")"
echo

# ---- 5. heap allocations after start-up ----------------------------------------------------

echo "5. Heap allocations once the run has started (from run_program on)"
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
