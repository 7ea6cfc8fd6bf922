#!/bin/sh
# Checks that charts are well-formed XML with xmllint: the given SVG files,
# and the chart that trellin-export draws for each given exercise file.
#   check_svg.sh SCRATCH_DIR 'EXPORTER [EMULATOR...]' FILE...
# Exits with 77 (skipped) when xmllint is absent, unless
# TRELLIN_REQUIRE_SCHEMA is set, as for the TCX schema check, so that CI
# cannot skip it unnoticed.
set -u
scratch=$1 exporter=$2
shift 2

if ! command -v xmllint >/dev/null 2>&1; then
  if [ -n "${TRELLIN_REQUIRE_SCHEMA:-}" ]; then
    echo "chart check required, but xmllint is absent (Debian's libxml2-utils)" >&2
    exit 1
  fi
  echo "chart check skipped: xmllint is absent (Debian's libxml2-utils)"
  exit 77
fi

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
status=0
for file in "$@"; do
  case $file in
    *.svg) svg=$file ;;
    *)
      cp "$file" "$scratch/" || exit 1
      name=$(basename "$file")
      # shellcheck disable=SC2086  # the exporter and its emulator, split on purpose
      (cd "$scratch" && $exporter --format svg --utc-offset +00:00 "$name") || { status=1; continue; }
      svg="$scratch/${name%.*}.svg"
      ;;
  esac
  xmllint --noout "$svg" || status=1
done
exit $status
