#!/usr/bin/env bash
# Names in any language through both programs, as a user would run them:
# each name is a directory, a dump named in config.ini and an exercise file
# given to trellin-export. The exercise files and exports must be those of
# the bundled sample byte for byte, and the messages must show each name as
# expected: readable text as it is, what could mislead escaped.
#
#   check_names.sh CONVERTER EXPORTER SAMPLE_DIR EXPECTED_DIR SCRATCH_DIR [EMULATOR]
#
# With an EMULATOR (Wine) the programs are the Windows ones: names that are
# not UTF-8 cannot exist there, and a config.ini in the ANSI code page is
# read instead; wildcards are expanded by the program.
set -u
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
converter=$(absolute "$1") exporter=$(absolute "$2") sample=$(absolute "$3")
expected=$(absolute "$4") scratch=$(absolute "$5")
emulator=()
# A list-valued emulator comes with "|" between its words.
[ -n "${6:-}" ] && IFS='|' read -ra emulator <<<"$6"
windows=$([ ${#emulator[@]} -gt 0 ] && echo yes || echo no)

failures=0
fail() {
  printf 'FAIL [%s]: %s\n' "$label" "$1"
  failures=$((failures + 1))
}
# Compares a file with an expected text or file, byte for byte.
same_text() { [ "$(od -An -c "$2")" = "$(printf '%s' "$1" | od -An -c)" ] || fail "$3: $(od -c "$2" | head -5)"; }
same_file() { cmp -s "$1" "$2" || fail "$3 differs from $1"; }

convert() { (cd "$1" && "${emulator[@]}" "$converter" >stdout.txt 2>stderr.txt); }
export_in() {
  local dir=$1
  shift
  (cd "$dir" && "${emulator[@]}" "$exporter" --utc-offset +01:00 "$@" >export-out.txt 2>export-err.txt)
}
config() { printf 'DumpFile=%s\r\nStartYear=5\r\nRestHR=52\r\n' "$1"; }

# The sample's first exercise file: what is exported, and the name the
# dump takes to test the guard.
first=$(cd "$expected" && ls ./*.hrm | head -n 1)
first=${first#./}
stem=${first%.hrm}

rm -rf "$scratch"
mkdir -p "$scratch/reference"
cp "$expected/$first" "$scratch/reference/"
export_in "$scratch/reference" "$first"
reference="$scratch/reference/$stem.tcx"
[ -f "$reference" ] || { echo "FAIL: the reference export was not written"; exit 1; }

# label | name | the name as messages show it
cases=(
  "cyrillic|Бег|Бег"
  "greek|Δρόμος|Δρόμος"
  "cjk|走る|走る"
  "accented latin|Übung läuft|Übung läuft"
  "emoji|run 🏃|run 🏃"
  $'right-to-left override|photo\u202egpj|photo\\u202egpj'
)
[ "$windows" = no ] && cases+=($'invalid utf-8|caf\xe9 \xff|caf\\xe9 \\xff')

index=0
for entry in "${cases[@]}"; do
  IFS='|' read -r label name shown <<<"$entry"
  index=$((index + 1))
  dir="$scratch/$index/$name"
  mkdir -p "$dir"

  # Converted in a directory of that name from a dump of that name.
  cp "$sample/sample.dmp" "$dir/$name.dmp"
  config "$name.dmp" >"$dir/config.ini"
  convert "$dir"
  same_file "$expected/stdout.txt" "$dir/stdout.txt" "console text"
  same_text "" "$dir/stderr.txt" "converter's standard error"
  for hrm in "$expected"/*.hrm; do same_file "$hrm" "$dir/$(basename "$hrm")" "$(basename "$hrm")"; done

  # The dump named through the directory's own name is still the dump:
  # the exercise file of its name is not written over it.
  cp "$sample/sample.dmp" "$dir/$first"
  config "../$name/$first" >"$dir/config.ini"
  convert "$dir"
  same_file "$sample/sample.dmp" "$dir/$first" "the dump"
  same_text "trellin-convert: exercise file \"$first\" not written: it would replace the dump file"$'\r\n' \
    "$dir/stderr.txt" "guard message"
  cp "$expected/$first" "$dir/$first"

  # A missing dump of that name, as the message shows it.
  config "$name-gone.dmp" >"$dir/config.ini"
  convert "$dir"
  same_text "trellin-convert: dump file \"$shown-gone.dmp\" cannot be opened (No such file or directory); nothing converted"$'\r\n' \
    "$dir/stderr.txt" "missing dump message"

  # Exported under its own name, the output beside it.
  cp "$expected/$first" "$dir/$name.hrm"
  export_in "$dir" --verbose "$name.hrm"
  same_file "$reference" "$dir/$name.tcx" "export"
  same_text "\"$shown.hrm\" -> \"$shown.tcx\""$'\n' "$dir/export-out.txt" "verbose line"
  # Into an output folder of that name.
  mkdir -p "$dir/$name out"
  export_in "$dir" --output-dir "$name out" "$name.hrm"
  same_file "$reference" "$dir/$name out/$name.tcx" "export into a folder"
  same_text "" "$dir/export-err.txt" "exporter's standard error"
  # An output that is one of the inputs is refused by its identity (and
  # that input is no exercise file).
  export_in "$dir" "$name.hrm" "$name.tcx"
  same_text "trellin-export: \"$shown.tcx\" not written for \"$shown.hrm\": it is one of the inputs
trellin-export: \"$shown.tcx\", line 1: does not begin with [Params]: not an exercise file"$'\n' \
    "$dir/export-err.txt" "output onto an input"
done

label="every name at once"
all="$scratch/Все"
mkdir -p "$all"
for entry in "${cases[@]}"; do
  IFS='|' read -r _ name _ <<<"$entry"
  cp "$expected/$first" "$all/$name.hrm"
done
exported_all() {
  same_text "" "$all/export-err.txt" "exporter's standard error"
  for entry in "${cases[@]}"; do
    IFS='|' read -r _ name _ <<<"$entry"
    same_file "$reference" "$all/$name.tcx" "$name.tcx"
  done
  rm -f "$all"/*.tcx
}
if [ "$windows" = yes ]; then
  # cmd.exe leaves the wildcard to the program.
  export_in "$all" '*.hrm'
else
  (cd "$all" && "$exporter" --utc-offset +01:00 ./*.hrm >export-out.txt 2>export-err.txt)
fi
exported_all
# The directory itself stands for the files in it: listed, not expanded.
label="a directory of them"
(cd "$scratch" && "${emulator[@]}" "$exporter" --utc-offset +01:00 "Все" >"$all/export-out.txt" 2>"$all/export-err.txt")
exported_all

# A config.ini from an older editor: the name in the ANSI code page (here
# Ü and ä as Windows-1252 and Latin-1 hold them). Windows finds the dump;
# elsewhere the bytes are the name, which is not the dump's.
label="config.ini in the ANSI code page"
legacy="$scratch/legacy"
mkdir -p "$legacy"
cp "$sample/sample.dmp" "$legacy/Übung läuft.dmp"
config $'\xdcbung l\xe4uft.dmp' >"$legacy/config.ini"
convert "$legacy"
if [ "$windows" = yes ]; then
  same_text "" "$legacy/stderr.txt" "converter's standard error"
  for hrm in "$expected"/*.hrm; do same_file "$hrm" "$legacy/$(basename "$hrm")" "$(basename "$hrm")"; done
else
  same_text $'trellin-convert: dump file "\\xdcbung l\\xe4uft.dmp" cannot be opened (No such file or directory); nothing converted\r\n' \
    "$legacy/stderr.txt" "missing dump message"
fi

# On a Windows console the message must reach the screen as the characters
# themselves; bytes written as they are would show in the console's code
# page. Wine's console writes to a terminal in UTF-8, so the text there
# shows which. Needs a terminal of its own (script, from util-linux).
if [ "$windows" = yes ] && command -v script >/dev/null; then
  label="Windows console"
  screen=$(cd "$scratch" && script -qec "$(printf '%q ' "${emulator[@]}" "$exporter") gone-Бег.hrm" /dev/null </dev/null)
  case $screen in
    *'trellin-export: "gone-Бег.hrm" cannot be opened (No such file or directory)'*) ;;
    *) fail "not on the screen as text: $(printf '%s' "$screen" | od -c | head -3)" ;;
  esac
fi

[ "$failures" -eq 0 ] && echo "all names passed" || exit 1
