#!/usr/bin/env bash
# Measures trellin-convert against the I/O floor (bench/floor.cc) on a dump of
# 255 records with 44 laps and 60 samples each: the two run in turns, each in
# a fresh directory, and the last line printed is the ratio of their median
# times. Also runs the in-memory benchmarks and prints the system calls of
# both programs and their peak memory for 1, 16 and 255 records.
#
#   bash bench/run_benchmarks.sh
#
# Environment: BUILD_DIR (default build-bench); ROUNDS (default 100) rounds of
# one timed run of each program. Installs hyperfine, strace, time and jq with
# apt-get when they are missing (as root).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
rounds=${ROUNDS:-100}

step() { printf '\n=== %s\n' "$*"; }

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v strace >/dev/null || missing+=(strace)
[ -x /usr/bin/time ] || missing+=(time)
command -v jq >/dev/null || missing+=(jq)
if [ ${#missing[@]} -gt 0 ]; then
  step "installing ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

step "building in $build"
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTRELLIN_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target trellin-convert make_sample_dump io_floor \
  converter_benchmark >/dev/null
convert=$build/trellin-convert
floor=$build/bench/io_floor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# case-N: the dump of N records and its config.ini (which make_sample_dump
# writes beside it), copied into every run
# directory. ref-N: what the converter wrote for it, packed for the floor.
for records in 1 16 255; do
  mkdir "$work/case-$records"
  "$build/make_sample_dump" "$work/case-$records/dump.bin" "$records" 44 60
  cp -r "$work/case-$records" "$work/ref-$records"
  (cd "$work/ref-$records" && "$convert" >"$work/console-$records.txt")
  "$floor" pack "$work/ref-$records" "$work/console-$records.txt" dump.bin "$work/pack-$records"
done

# Fresh copies of a case: for the converter, and for the floor (which reads
# only the dump).
fresh() { rm -rf "${work:?}/$1" && cp -r "$work/case-$2" "$work/$1"; }
run_convert() { (cd "$work/$1" && exec "$convert"); }
run_floor() { (cd "$work/$1" && exec "$floor" run "$work/pack-$2"); }

step "the floor writes what the converter wrote"
fresh floor-check 255
run_floor floor-check 255 >"$work/floor-console.txt"
cmp "$work/console-255.txt" "$work/floor-console.txt"
diff -r "$work/ref-255" "$work/floor-check"
files=("$work"/ref-255/*.hrm)
echo "same console text and the same ${#files[@]} exercise files"

step "in-memory work"
"$build/bench/converter_benchmark"

# strace -c -f of both programs on N records, into strace-{convert,floor}-N.
count_calls() {
  fresh strace "$1"
  (cd "$work/strace" && strace -c -f -o "$work/strace-convert-$1.txt" "$convert" >/dev/null)
  fresh strace "$1"
  (cd "$work/strace" &&
    strace -c -f -o "$work/strace-floor-$1.txt" "$floor" run "$work/pack-$1" >/dev/null)
}
total_calls() { awk '$NF == "total" { print $4 }' "$1"; }
for records in 1 16 255; do count_calls "$records"; done
step "system calls, 255 records: trellin-convert"
cat "$work/strace-convert-255.txt"
step "system calls, 255 records: io_floor"
cat "$work/strace-floor-255.txt"
step "system calls in all"
for records in 1 16 255; do
  printf '%3d records: trellin-convert %6d   io_floor %6d\n' "$records" \
    "$(total_calls "$work/strace-convert-$records.txt")" \
    "$(total_calls "$work/strace-floor-$records.txt")"
done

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

step "timing, 255 records: $rounds rounds of one run of each program, in turns"
# io_floor --bare does without the look at the name and the removal of a
# left-over temporary file, to show what those two cost the converter.
names=(convert floor bare)
commands=("exec '$convert'" "exec '$floor' run '$work/pack-255'"
          "exec '$floor' run '$work/pack-255' --bare")
# Untimed runs, so that the first timed ones find what the others find.
for name in "${names[@]}"; do fresh "run-$name" 255; done
run_convert run-convert >/dev/null
run_floor run-floor 255 >/dev/null
for round in $(seq 1 "$rounds"); do
  arguments=()
  for k in 0 1 2; do
    i=$(((round + k) % 3))  # each program goes first, second and third in turn
    dir="$work/run-${names[i]}"
    arguments+=(--prepare "rm -rf '$dir' && cp -r '$work/case-255' '$dir'"
                -n "${names[i]}" "cd '$dir' && ${commands[i]}")
  done
  # One run each is fewer than hyperfine likes: its warnings are kept back.
  if ! hyperfine --style none --runs 1 --export-json "$work/round-$round.json" \
         "${arguments[@]}" 2>"$work/hyperfine.txt"; then
    cat "$work/hyperfine.txt" >&2
    exit 1
  fi
done

median() {
  sort -g | awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}
median_of() {
  jq -r --arg name "$1" '.results[] | select(.command == $name) | .times[0]' "$work"/round-*.json |
    median
}
cpu_median_of() {
  jq -r --arg name "$1" '.results[] | select(.command == $name) | .user + .system' \
    "$work"/round-*.json | median
}
convert_s=$(median_of convert)
floor_s=$(median_of floor)
bare_s=$(median_of bare)
convert_cpu=$(cpu_median_of convert)
floor_cpu=$(cpu_median_of floor)
# The runs of one round are close together in time, so their ratio moves
# less with whatever else the machine is doing.
paired=$(jq -r '[.results[] | {(.command): .times[0]}] | add | .convert / .floor' \
  "$work"/round-*.json | median)
awk -v c="$convert_s" -v f="$floor_s" -v b="$bare_s" -v p="$paired" -v n="$rounds" \
  -v cc="$convert_cpu" -v fc="$floor_cpu" 'BEGIN {
  printf "medians of %d runs: trellin-convert %.2f ms, io_floor %.2f ms, io_floor --bare %.2f ms\n",
         n, c * 1000, f * 1000, b * 1000
  printf "processor time (user + system) medians: trellin-convert %.2f ms, io_floor %.2f ms, ratio %.3f\n",
         cc * 1000, fc * 1000, cc / fc
  printf "median of the ratios within each round: %.3f\n", p
  printf "ratio trellin-convert / io_floor: %.3f\n", c / f }'
