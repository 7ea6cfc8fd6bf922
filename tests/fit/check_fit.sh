#!/bin/sh
# Runs the FIT SDK's decoder check (check_fit.mjs) over FIT files:
#   check_fit.sh ROOT SCRATCH_DIR 'EXPORTER [EMULATOR...]' OFFSET FILE...
# A .fit FILE is checked as it stands, against the .csv and .tcx beside it.
# For an exercise file (.hrm), trellin-export writes its TCX, CSV and FIT
# files with --utc-offset OFFSET into SCRATCH_DIR, which are checked, and
# the sizes of the FIT and TCX files are printed. ROOT is the source tree,
# whose node_modules holds the decoder (npm ci). Exits with 77 (skipped)
# when node or the decoder is absent, unless TRELLIN_REQUIRE_FIT_DECODER is
# set, which CI does so that the check cannot be skipped there unnoticed.
set -u
root=$1 scratch=$2 exporter=$3 offset=$4
shift 4

skip() {
  if [ -n "${TRELLIN_REQUIRE_FIT_DECODER:-}" ]; then
    echo "FIT decoder check required, but $1" >&2
    exit 1
  fi
  echo "FIT decoder check skipped: $1"
  exit 77
}
command -v node >/dev/null 2>&1 || skip "node is absent"
[ -f "$root/node_modules/@garmin/fitsdk/package.json" ] ||
  skip "the FIT SDK is not installed (npm ci in $root)"

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
status=0
for file in "$@"; do
  case $file in
    *.fit)
      fit=$file
      ;;
    *)
      cp "$file" "$scratch/" || exit 1
      name=$(basename "$file")
      stem="$scratch/${name%.*}"
      for format in tcx csv fit; do
        # shellcheck disable=SC2086  # the exporter and its emulator, split on purpose
        (cd "$scratch" && $exporter --format $format --utc-offset "$offset" "$name") ||
          { status=1; continue 2; }
      done
      echo "$name: FIT $(wc -c <"$stem.fit") bytes, TCX $(wc -c <"$stem.tcx") bytes"
      fit=$stem.fit
      ;;
  esac
  node "$root/tests/fit/check_fit.mjs" --offset "$offset" "$fit" || status=1
done
exit $status
