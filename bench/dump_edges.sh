#!/usr/bin/env bash
# What trellin-convert says of a dump cut short, and of ordinary files
# chosen as a dump by mistake. Prints figures; asserts nothing.
#   - cuts: the 255-exercise dump cut to the sizes a bad copy leaves, each
#     converted, then rescued as README says (the count byte set to the
#     whole records) and its files compared with the whole dump's;
#   - sweep: every Nth file under /usr/lib and /usr/share, up to COUNT, each
#     the dump of one run, tallied by the run's last line.
#
#   bash bench/dump_edges.sh [BUILD_DIR [COUNT [N]]]
#
# BUILD_DIR holds trellin-convert and make_sample_dump (default build);
# COUNT files in the sweep (default 3000), every Nth of them (default 7).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
count=${2:-3000}
every=${3:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

config() { printf 'DumpFile=%s\r\nStartYear=5\r\nRestHR=52\r\n' "$1" > "$2/config.ini"; }
convert() { (cd "$1" && "$build/trellin-convert" > out.txt 2> err.txt); }
files() { grep -a 'Number of Files' "$1/out.txt" | tr -d '\r'; }

# README's console rescue, word for word but for the names.
rescue() {
  cp "$1" "$2"
  local size n
  size=$(stat -c %s "$2"); n=$(( (size - 3) / 666 )); [ "$n" -gt 255 ] && n=255
  printf "$(printf '\\%03o' "$n")" | dd of="$2" bs=1 seek=$((size - 4)) conv=notrunc status=none
  echo "$n"
}

echo "== cuts of the 255-exercise dump (44 laps, 60 samples)"
mkdir -p "$work/whole"
"$build/make_sample_dump" "$work/whole/dump.bin" 255 44 60 > /dev/null
config dump.bin "$work/whole"
convert "$work/whole"
echo "whole, $(stat -c %s "$work/whole/dump.bin") bytes: $(files "$work/whole"), standard error $(wc -c < "$work/whole/err.txt") bytes"
for size in 169833 150000 120000 84917 60000 5000; do
  cut="$work/cut-$size"
  mkdir -p "$cut/rescued"
  head -c "$size" "$work/whole/dump.bin" > "$cut/dump.bin"
  config dump.bin "$cut"
  convert "$cut"
  echo "cut to $size bytes: $(files "$cut")"
  sed 's/\r$//; s/^/  /' "$cut/err.txt"
  counted=$(rescue "$cut/dump.bin" "$cut/rescued/dump.bin")
  config dump.bin "$cut/rescued"
  convert "$cut/rescued"
  same=0 differ=0
  for file in "$cut/rescued"/*.hrm; do
    if cmp -s "$file" "$work/whole/$(basename "$file")"; then same=$((same + 1)); else differ=$((differ + 1)); fi
  done
  echo "  rescued (count $counted): $same files as the whole dump's, $differ other"
done

echo "== sweep: every ${every}th file under /usr/lib and /usr/share, at most $count"
# find may meet folders it cannot read; awk reads all, so no pipe breaks.
{ find /usr/lib /usr/share -xdev -type f -size +3c -readable 2>/dev/null || true; } | sort |
  awk -v every="$every" -v count="$count" 'NR % every == 0 && ++taken <= count' > "$work/sweep.txt"
one() {
  local run
  run=$(mktemp -d "$work/run.XXXXXX")
  ln -s "$1" "$run/dump"
  config dump "$run"
  (cd "$run" && timeout 20 "$build/trellin-convert" > /dev/null 2> err.txt) || true
  tail -n 1 "$run/err.txt" | tr -d '\r'
  echo
  rm -rf "$run"
}
export -f one config
export build work
xargs -d '\n' -P "$(nproc)" -I{} bash -c 'one "$1" | head -n 1' _ {} < "$work/sweep.txt" > "$work/last.txt"
echo "files: $(wc -l < "$work/sweep.txt")"
echo "whole records after the count look like exercises: $(grep -c 'look like exercises\|looks like an exercise' "$work/last.txt" || true)"
echo "named for what they are:"
{ grep -o 'is an\? [^,;]*, not a dump\|is a converter settings file' "$work/last.txt" || true; } |
  sed 's/, not a dump//' | sort | uniq -c | sort -rn
echo "the verdict, no kind known: $(grep -c "is it the monitor's dump" "$work/last.txt" || true)"
echo "holds only part of its count: $(grep -c 'holds only' "$work/last.txt" || true)"
echo "no line: $(grep -c '^$' "$work/last.txt" || true)"
