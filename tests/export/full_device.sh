#!/bin/sh
# trellin-export with standard output on a full device: --help, --version
# and --verbose must exit 1 with one line on standard error.
#   full_device.sh EXPORTER SCRATCH_DIR INPUT.hrm
# Skipped (77) where there is no /dev/full.
set -u
exporter=$1
scratch=$2
input=$3
[ -c /dev/full ] || exit 77
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0
for arguments in "--help" "--version" "--verbose --utc-offset=+00:00 --output-dir $scratch $input"; do
  # shellcheck disable=SC2086 # the arguments are words on purpose
  "$exporter" $arguments >/dev/full 2>"$scratch/stderr"
  status=$?
  if [ "$status" -ne 1 ] || [ "$(wc -l <"$scratch/stderr")" -ne 1 ] ||
    ! grep -q '^trellin-export: standard output cannot be written' "$scratch/stderr"; then
    echo "$arguments: exit status $status, standard error:"
    cat "$scratch/stderr"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
