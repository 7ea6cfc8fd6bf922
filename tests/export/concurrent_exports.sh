#!/bin/sh
# Several trellin-export processes at once, each exporting the same inputs
# into one output folder again and again: every run must exit 0 with nothing
# on standard error, and every output must end up one run's complete file.
#   concurrent_exports.sh EXPORTER SCRATCH_DIR SAMPLE.hrm...
# PROCESSES (3), ROUNDS (30) and FILES (50) change the load; the figures are
# printed whether the check passes or not.
set -u
exporter=$1
scratch=$2
shift 2
processes=${PROCESSES:-3}
rounds=${ROUNDS:-30}
files=${FILES:-50}

rm -rf "$scratch"
mkdir -p "$scratch/in" "$scratch/out" "$scratch/expected" "$scratch/logs"
i=0
while [ "$i" -lt "$files" ]; do
  for sample in "$@"; do
    [ "$i" -lt "$files" ] || break
    cp "$sample" "$scratch/in/$(printf 'x%03d' "$i").hrm"
    i=$((i + 1))
  done
done
"$exporter" --utc-offset +01:00 --output-dir "$scratch/expected" "$scratch"/in/*.hrm || exit 1

p=0
while [ "$p" -lt "$processes" ]; do
  (
    r=0
    while [ "$r" -lt "$rounds" ]; do
      "$exporter" --utc-offset +01:00 --output-dir "$scratch/out" "$scratch"/in/*.hrm \
        2>>"$scratch/logs/stderr-$p"
      echo "$?" >>"$scratch/logs/status-$p"
      r=$((r + 1))
    done
  ) &
  p=$((p + 1))
done
wait

runs=$(cat "$scratch"/logs/status-* | wc -l)
failed=$(grep -cv '^0$' "$scratch"/logs/status-* | awk -F: '{n += $2} END {print n + 0}')
lines=$(cat "$scratch"/logs/stderr-* 2>/dev/null | wc -l)
refusals=$(cat "$scratch"/logs/stderr-* 2>/dev/null | grep -c 'an earlier file of this run')
incomplete=0
for expected in "$scratch"/expected/*; do
  cmp -s "$expected" "$scratch/out/${expected##*/}" || incomplete=$((incomplete + 1))
done
left=$(find "$scratch/out" -type f ! -name '*.tcx' | wc -l)
echo "$processes processes x $rounds runs of $files files: $runs runs, $failed exited non-zero," \
  "$lines problem lines ($refusals false refusals), $incomplete outputs not complete, $left other files"
[ "$runs" -eq $((processes * rounds)) ] && [ "$failed" -eq 0 ] && [ "$lines" -eq 0 ] &&
  [ "$incomplete" -eq 0 ] && [ "$left" -eq 0 ]
