#!/usr/bin/env bash
# Measures trellin-convert against the I/O floor (bench/floor.cc) on a dump of
# 255 records with 44 laps and 60 samples each, and prints a summary:
#   - wall time of both, run in turns, each in a fresh directory, pinned to
#     one CPU, on a disk file system and on a tmpfs, and the ratios;
#   - start-up: both in a directory without config.ini;
#   - user-space instructions per record, per run and at start-up;
#   - system calls per record and per run, and peak memory;
#   - with FSYNC=1, what forcing each exercise file to disk would cost.
# Also runs the in-memory benchmarks.
#
#   bash bench/run_benchmarks.sh
#
# Environment:
#   BUILD_DIR   build directory (default build-bench); one configured before
#               keeps its settings, so another way of linking can be measured:
#                 cmake -S . -B build-shared -DTRELLIN_STATIC_RUNTIME=OFF
#                 BUILD_DIR=build-shared bash bench/run_benchmarks.sh
#               (io_floor always has its C++ runtime linked in)
#   ROUNDS      rounds of one timed run of each program (default 100)
#   CPU         the CPU the timed runs are pinned to (default the last one)
#   DISK_DIR    where the disk runs go (default BUILD_DIR/runs; must not be a tmpfs)
#   TMPFS_DIR   where the tmpfs runs go (default /dev/shm if it is a tmpfs;
#               "none" leaves them out)
#   FSYNC=1     also time io_floor with and without --fsync on the disk
# Installs hyperfine, strace, valgrind, time and jq with apt-get when they are
# missing (as root).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
rounds=${ROUNDS:-100}
cpu=${CPU:-$(($(nproc) - 1))}
fsync=${FSYNC:-0}

step() { printf '\n=== %s\n' "$*"; }

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v strace >/dev/null || missing+=(strace)
command -v valgrind >/dev/null || missing+=(valgrind)
[ -x /usr/bin/time ] || missing+=(time)
command -v jq >/dev/null || missing+=(jq)
if [ ${#missing[@]} -gt 0 ]; then
  step "installing ${missing[*]}"
  while pgrep -x 'apt|apt-get|dpkg' >/dev/null; do
    echo "waiting for another apt to finish"
    sleep 5
  done
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

step "building in $build"
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTRELLIN_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target trellin-convert make_sample_dump io_floor \
  converter_benchmark >/dev/null
convert=$build/trellin-convert
floor=$build/bench/io_floor

fs_type() { df --output=fstype "$1" | tail -n 1; }
disk_root=${DISK_DIR:-$build/runs}
mkdir -p "$disk_root"
if [ "$(fs_type "$disk_root")" = tmpfs ]; then
  echo "DISK_DIR $disk_root is a tmpfs; set DISK_DIR to a directory on a disk" >&2
  exit 1
fi
tmpfs_root=${TMPFS_DIR:-/dev/shm}
if [ "$tmpfs_root" = none ] || [ ! -d "$tmpfs_root" ] || [ "$(fs_type "$tmpfs_root")" != tmpfs ]; then
  tmpfs_root=
fi

work=$(mktemp -d "$disk_root/bench.XXXXXX")
tmpfs_work=
[ -n "$tmpfs_root" ] && tmpfs_work=$(mktemp -d "$tmpfs_root/trellin-bench.XXXXXX")
trap 'rm -rf "$work" ${tmpfs_work:+"$tmpfs_work"}' EXIT

# case-N: the dump of N records and its config.ini (which make_sample_dump
# writes beside it), copied into every run directory. ref-N: what the
# converter wrote for it, packed for the floor. case-0 is a directory without
# config.ini, for the start-up.
for records in 1 16 255; do
  mkdir "$work/case-$records"
  "$build/make_sample_dump" "$work/case-$records/dump.bin" "$records" 44 60
  cp -r "$work/case-$records" "$work/ref-$records"
  (cd "$work/ref-$records" && "$convert" >"$work/console-$records.txt")
  "$floor" pack "$work/ref-$records" "$work/console-$records.txt" "$work/pack-$records" \
    --read config.ini --read dump.bin
done
mkdir "$work/case-0" "$work/ref-0"
(cd "$work/ref-0" && "$convert" >"$work/console-0.txt" 2>"$work/errors-0.txt")
"$floor" pack "$work/ref-0" "$work/console-0.txt" "$work/pack-0" --errors "$work/errors-0.txt"

# Fresh copies of a case: for the converter, and for the floor (which reads
# only config.ini and the dump).
fresh() { rm -rf "${work:?}/$1" && cp -r "$work/case-$2" "$work/$1"; }

step "the floor writes what the converter wrote"
fresh floor-check 255
(cd "$work/floor-check" && "$floor" run "$work/pack-255" >"$work/floor-console.txt")
cmp "$work/console-255.txt" "$work/floor-console.txt"
diff -r "$work/ref-255" "$work/floor-check"
files=("$work"/ref-255/*.hrm)
echo "same console text and the same ${#files[@]} exercise files"

step "in-memory work"
"$build/bench/converter_benchmark"

# ---- system calls and memory ----

# strace -c -f of both programs on N records, into strace-{convert,floor}-N.
count_calls() {
  fresh strace "$1"
  (cd "$work/strace" && strace -c -f -o "$work/strace-convert-$1.txt" "$convert" >/dev/null 2>&1)
  fresh strace "$1"
  (cd "$work/strace" &&
    strace -c -f -o "$work/strace-floor-$1.txt" "$floor" run "$work/pack-$1" >/dev/null 2>&1)
}
total_calls() { awk '$NF == "total" { print $4 }' "$1"; }
for records in 0 1 16 255; do count_calls "$records"; done
step "system calls, 255 records: trellin-convert"
cat "$work/strace-convert-255.txt"
step "system calls, 255 records: io_floor"
cat "$work/strace-floor-255.txt"
step "system calls in all"
for records in 0 1 16 255; do
  printf '%3d records: trellin-convert %6d   io_floor %6d\n' "$records" \
    "$(total_calls "$work/strace-convert-$records.txt")" \
    "$(total_calls "$work/strace-floor-$records.txt")"
done
per_record() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) / 254 }'; }
calls_convert=$(total_calls "$work/strace-convert-255.txt")
calls_floor=$(total_calls "$work/strace-floor-255.txt")
calls_convert_record=$(per_record "$(total_calls "$work/strace-convert-1.txt")" "$calls_convert")
calls_floor_record=$(per_record "$(total_calls "$work/strace-floor-1.txt")" "$calls_floor")

step "peak memory (maximum resident set size)"
for records in 1 16 255; do
  fresh rss "$records"
  (cd "$work/rss" && /usr/bin/time -v -o "$work/time-convert.txt" "$convert" >/dev/null)
  fresh rss "$records"
  (cd "$work/rss" && /usr/bin/time -v -o "$work/time-floor.txt" "$floor" run "$work/pack-$records" >/dev/null)
  printf '%3d records: trellin-convert %6d KB   io_floor %6d KB\n' "$records" \
    "$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time-convert.txt")" \
    "$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time-floor.txt")"
done

# ---- instructions ----

# User-space instructions of one run: perf stat where the machine has
# counters, else callgrind (which counts exactly, but runs slowly).
if perf stat -x, -e instructions:u true 2>&1 >/dev/null | grep -q '^[0-9]'; then
  counter=perf
  count_instructions() {
    perf stat -x, -e instructions:u -o "$work/perf.txt" "$@" >/dev/null 2>&1
    awk -F, '/instructions/ { print $1 }' "$work/perf.txt"
  }
else
  counter=callgrind
  count_instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" >/dev/null 2>"$work/vg.txt"
    awk '/Collected :/ { print $4 }' "$work/vg.txt"
  }
fi
step "user-space instructions ($counter)"
declare -A instructions
for records in 0 1 255; do
  fresh count "$records"
  instructions[convert-$records]=$(cd "$work/count" && count_instructions "$convert")
  fresh count "$records"
  instructions[floor-$records]=$(cd "$work/count" && count_instructions "$floor" run "$work/pack-$records")
  printf '%3d records: trellin-convert %12d   io_floor %12d\n' "$records" \
    "${instructions[convert-$records]}" "${instructions[floor-$records]}"
done

# Where the converter's instructions go: callgrind's inclusive counts of its
# own functions and of the system library's memchr and write, per record of
# a 255-record run.
if command -v callgrind_annotate >/dev/null; then
  step "trellin-convert's instructions per record of a 255-record run, by function (callgrind, inclusive)"
  fresh count 255
  (cd "$work/count" && valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    "$convert" >/dev/null 2>&1)
  callgrind_annotate --inclusive=yes --threshold=100 "$work/callgrind.out" 2>/dev/null |
    awk '/ (\?\?\?|[^ ]*):(trellin::|__memchr|write)/ && !/\(below main\)|runConversion|convertRecords/ {
      count = $1; gsub(",", "", count)
      name = $0; gsub(/\(anonymous namespace\)/, "{anonymous}", name)
      sub(/^[^:]*:/, "", name); sub(/\(.*/, "", name); sub(/ \[.*/, "", name)
      if (count / 255 >= 100 && !seen[name]++) printf "%10.1f K  %s\n", count / 255 / 1000, name
    }' | head -n 20
fi

# ---- times ----

median() {
  sort -g | awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}
median_of() {  # NAME JSON...
  local name=$1
  shift
  jq -r --arg name "$name" '.results[] | select(.command == $name) | .times[]' "$@" | median
}
paired_of() {  # A B JSON...: the ratios A / B within each round
  local a=$1 b=$2
  shift 2
  jq -r --arg a "$a" --arg b "$b" '[.results[] | {(.command): .times[0]}] | add | .[$a] / .[$b]' "$@"
}
# The median and the quartiles of numbers, one a line.
spread() {
  sort -g | awk '{ t[NR] = $1 } END {
    printf "%.3f (quartiles %.3f to %.3f)", t[int((NR + 1) / 2)], t[int((NR + 3) / 4)], t[int((3 * NR + 1) / 4)] }'
}

# ROOT LABEL NAME... : ROUNDS rounds of one run of each named program on 255
# records, in turns, each in a fresh directory under ROOT, into
# rounds-LABEL-N.json.
time_rounds() {
  local root=$1 label=$2
  shift 2
  local names=("$@")
  local count=${#names[@]}
  declare -A commands=(
    [convert]="exec '$convert'"
    [floor]="exec '$floor' run '$work/pack-255'"
    [fsync]="exec '$floor' run '$work/pack-255' --fsync")
  local round k i dir arguments
  for round in $(seq 1 "$rounds"); do
    arguments=()
    for k in $(seq 0 $((count - 1))); do
      i=$(((round + k) % count))  # each program goes first in turn
      dir="$root/run-${names[i]}"
      arguments+=(--prepare "rm -rf '$dir' && cp -r '$work/case-255' '$dir'"
                  -n "${names[i]}" "cd '$dir' && ${commands[${names[i]}]}")
    done
    # One run each is fewer than hyperfine likes: its warnings are kept back.
    if ! taskset -c "$cpu" hyperfine --style none --runs 1 \
           --export-json "$work/rounds-$label-$round.json" "${arguments[@]}" \
           2>"$work/hyperfine.txt" >/dev/null; then
      cat "$work/hyperfine.txt" >&2
      exit 1
    fi
  done
}

declare -A wall
report_ratio() {  # LABEL DESCRIPTION
  local label=$1
  local jsons=("$work"/rounds-"$label"-*.json)
  local c f p
  c=$(median_of convert "${jsons[@]}")
  f=$(median_of floor "${jsons[@]}")
  p=$(paired_of convert floor "${jsons[@]}" | spread)
  wall[$label]=$(awk -v c="$c" -v f="$f" -v p="$p" 'BEGIN {
    printf "trellin-convert %.2f ms, io_floor %.2f ms: ratio %.3f; within each round %s",
           c * 1000, f * 1000, c / f, p }')
  echo "$2: ${wall[$label]}"
}

step "timing, 255 records, $rounds rounds on $(fs_type "$work") ($work), pinned to CPU $cpu"
time_rounds "$work" disk convert floor
report_ratio disk "disk ($(fs_type "$work"))"
if [ -n "$tmpfs_work" ]; then
  step "timing, 255 records, $rounds rounds on tmpfs ($tmpfs_work), pinned to CPU $cpu"
  time_rounds "$tmpfs_work" tmpfs convert floor
  report_ratio tmpfs tmpfs
fi

# Start-up: nothing to convert, so no fresh directory is needed, and the
# programs run without a shell. Rounds of many runs, in turns.
step "start-up: both programs in a directory without config.ini, pinned to CPU $cpu"
startup_rounds=$(((rounds + 9) / 10))
startup_names=(convert floor)
startup_commands=("$convert" "$floor run $work/pack-0")
for round in $(seq 1 "$startup_rounds"); do
  arguments=()
  for k in 0 1; do
    i=$(((round + k) % 2))  # each program goes first in turn
    arguments+=(-n "${startup_names[i]}" "${startup_commands[i]}")
  done
  (cd "$work/case-0" && taskset -c "$cpu" hyperfine --style none -N --warmup 10 --runs 50 \
    --export-json "$work/startup-$round.json" "${arguments[@]}" >/dev/null 2>"$work/hyperfine.txt") ||
    { cat "$work/hyperfine.txt" >&2; exit 1; }
done
startup_jsons=("$work"/startup-*.json)
startup_convert=$(median_of convert "${startup_jsons[@]}")
startup_floor=$(median_of floor "${startup_jsons[@]}")
startup=$(awk -v c="$startup_convert" -v f="$startup_floor" 'BEGIN {
  printf "trellin-convert %.3f ms, io_floor %.3f ms: ratio %.2f", c * 1000, f * 1000, c / f }')
echo "$startup"

if [ "$fsync" = 1 ]; then
  fsync_rounds=$(((rounds + 4) / 5))
  step "an fsync per file: io_floor with and without --fsync, $fsync_rounds rounds on $(fs_type "$work")"
  saved_rounds=$rounds
  rounds=$fsync_rounds
  time_rounds "$work" fsyncs floor fsync
  rounds=$saved_rounds
  fsync_jsons=("$work"/rounds-fsyncs-*.json)
  fsync_cost=$(awk -v s="$(median_of fsync "${fsync_jsons[@]}")" \
    -v f="$(median_of floor "${fsync_jsons[@]}")" -v n="${#files[@]}" 'BEGIN {
    printf "io_floor %.2f ms, with --fsync %.2f ms: %.3f ms more per exercise file (%.1f times)",
           f * 1000, s * 1000, (s - f) * 1000 / n, s / f }')
  echo "$fsync_cost"
fi

step "summary: 255 records of 44 laps and 60 samples, trellin-convert against io_floor"
line() { printf '%-38s %s\n' "$1:" "$2"; }
line "wall time, disk ($(fs_type "$work"))" "${wall[disk]}"
[ -n "$tmpfs_work" ] && line "wall time, tmpfs" "${wall[tmpfs]}"
line "start-up (no config.ini)" "$startup"
awk -v c1="${instructions[convert-1]}" -v c255="${instructions[convert-255]}" \
  -v c0="${instructions[convert-0]}" -v f1="${instructions[floor-1]}" \
  -v f255="${instructions[floor-255]}" -v f0="${instructions[floor-0]}" -v how="$counter" 'BEGIN {
  cr = (c255 - c1) / 254; fr = (f255 - f1) / 254
  printf "%-38s trellin-convert %.1f K, io_floor %.1f K\n", "instructions per record (" how "):",
         cr / 1000, fr / 1000
  printf "%-38s trellin-convert %.2f M, io_floor %.2f M\n", "instructions per run:", c255 / 1e6, f255 / 1e6
  printf "%-38s trellin-convert %.2f M, io_floor %.2f M\n", "instructions before the first record:",
         (c1 - cr) / 1e6, (f1 - fr) / 1e6
  printf "%-38s trellin-convert %.2f M, io_floor %.2f M\n", "instructions at start-up:", c0 / 1e6, f0 / 1e6
}'
line "system calls per record" "trellin-convert $calls_convert_record, io_floor $calls_floor_record"
line "system calls per run" "trellin-convert $calls_convert, io_floor $calls_floor"
[ "$fsync" = 1 ] && line "an fsync per file" "$fsync_cost"
echo "ratio trellin-convert / io_floor (disk): $(awk -v c="$(median_of convert "$work"/rounds-disk-*.json)" \
  -v f="$(median_of floor "$work"/rounds-disk-*.json)" 'BEGIN { printf "%.3f", c / f }')"
