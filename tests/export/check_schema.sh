#!/bin/sh
# Validates TCX files against the published TCX v2 schema with xmllint:
# the given TCX files, and the TCX that trellin-export writes for each given
# exercise file.
#   check_schema.sh XSD SCRATCH_DIR 'EXPORTER [EMULATOR...]' FILE...
# Exits with 77 (skipped) when the schema or xmllint is absent, unless
# TRELLIN_REQUIRE_SCHEMA is set, which CI does so that the check cannot be
# skipped there unnoticed.
set -u
xsd=$1 scratch=$2 exporter=$3
shift 3

skip() {
  if [ -n "${TRELLIN_REQUIRE_SCHEMA:-}" ]; then
    echo "schema check required, but $1" >&2
    exit 1
  fi
  echo "schema check skipped: $1"
  exit 77
}
[ -f "$xsd" ] || skip "$xsd is absent"
command -v xmllint >/dev/null 2>&1 || skip "xmllint is absent (Debian's libxml2-utils)"

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
status=0
for file in "$@"; do
  case $file in
    *.tcx)
      # A golden file's version placeholders (export_cases.cmake) as numbers.
      tcx="$scratch/golden-$(basename "$file")"
      sed -e 's/@PROJECT_VERSION_MAJOR@/1/' -e 's/@PROJECT_VERSION_MINOR@/0/' "$file" >"$tcx" || exit 1
      ;;
    *)
      cp "$file" "$scratch/" || exit 1
      name=$(basename "$file")
      # shellcheck disable=SC2086  # the exporter and its emulator, split on purpose
      (cd "$scratch" && $exporter --utc-offset +00:00 "$name") || { status=1; continue; }
      tcx="$scratch/${name%.*}.tcx"
      ;;
  esac
  xmllint --noout --schema "$xsd" "$tcx" || status=1
done
exit $status
