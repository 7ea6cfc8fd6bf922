#!/usr/bin/env bash
# The release packages, from a clean configure, and proof that each one
# works: the .deb (checked with lintian and unpacked with dpkg-deb), the
# fully static .tar.gz and a `cmake --install` tree each convert the
# bundled sample exactly as tests/sample/ says, and so does the Windows
# .zip under Wine; each holds the page (trellin.html), built once with
# Emscripten; the manual pages render without a warning; a second build of
# the same sources in other directories gives the same bytes.
# Installs what the machine lacks (run as root). Everything goes to
# build-ci/package/.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
jobs=$(nproc)
out="build-ci/package"

step() { printf '\n=== %s\n' "$*"; }
fail() {
  echo "package.sh: $*" >&2
  exit 1
}

missing=()
for package in cmake make g++ dpkg-dev file binutils lintian groff zip unzip emscripten node-acorn; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
cross_missing=()
for package in g++-mingw-w64-x86-64-posix wine wine64; do
  dpkg -s "$package" >/dev/null 2>&1 || cross_missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ] || [ ${#cross_missing[@]} -gt 0 ]; then
  step "installing ${missing[*]} ${cross_missing[*]}"
  apt-get update
  if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
  # Wine with its recommended packages, as .ci/windows.sh installs it.
  if [ ${#cross_missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${cross_missing[@]}"
  fi
fi

# Every package file carries the commit's time, so that two builds can be
# compared byte for byte.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH

rm -rf "$out"
mkdir -p "$out"

# The page carries fflate from npm, pinned by package-lock.json; every
# build of it, in any source folder, takes this clone's copy.
[ -f node_modules/fflate/umd/index.js ] || npm ci --no-audit --no-fund
fflate_dir=$PWD/node_modules/fflate

# Builds the page, trellin.html, with Emscripten: SOURCE BUILD.
build_page() {
  local source=$1 build=$2
  emcmake cmake -S "$source" -B "$build" -DBUILD_TESTING=OFF -DTRELLIN_WERROR=ON \
    "-DTRELLIN_FFLATE_DIR=$fflate_dir" >"$build.log"
  cmake --build "$build" -j "$jobs" --target trellin-web >>"$build.log" 2>&1 ||
    { cat "$build.log" >&2; fail "building $build failed"; }
}

# Builds one package from a fresh configure, with the page built from the
# same SOURCE in PAGE_BUILD: SOURCE BUILD PAGE_BUILD [CMAKE OPTION...].
build_package() {
  local source=$1 build=$2 page=$3
  shift 3
  cmake -S "$source" -B "$build" -DBUILD_TESTING=OFF -DTRELLIN_WERROR=ON \
    "-DTRELLIN_WEB_PAGE=$PWD/$page/trellin.html" "$@" >"$build.log"
  cmake --build "$build" -j "$jobs" --target package >>"$build.log" 2>&1 ||
    { cat "$build.log" >&2; fail "building $build failed"; }
}

# The three package kinds: name, then the options of their build.
kinds=(deb tgz zip)
declare -A options=(
  [deb]=""
  [tgz]="-DTRELLIN_FULLY_STATIC=ON"
  [zip]="-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake"
)

step "building the page and the packages"
build_page . "$out/page"
for kind in "${kinds[@]}"; do
  # shellcheck disable=SC2086  # the options are words
  build_package . "$out/$kind" "$out/page" ${options[$kind]}
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/deb/CMakeCache.txt")
declare -A package_name=(
  [deb]=trellin_${version}_amd64.deb
  [tgz]=trellin-${version}-Linux-x86_64.tar.gz
  [zip]=trellin-${version}-win64.zip
)
for kind in "${kinds[@]}"; do
  [ -f "$out/$kind/${package_name[$kind]}" ] || fail "$out/$kind/${package_name[$kind]} was not made"
done
deb=$out/deb/${package_name[deb]}
tgz=$out/tgz/${package_name[tgz]}
zip=$out/zip/${package_name[zip]}

step "lintian"
lintian_output=$(lintian --display-info --fail-on error "$deb" 2>&1) ||
  { echo "$lintian_output"; fail "lintian reports errors"; }
echo "${lintian_output:-(nothing)}"
dpkg-deb --field "$deb" Package Version Architecture Section Depends

# The chart the guide shows, shipped in the sample folder.
sample_chart=$(sed -n 's/^set(TRELLIN_BUNDLED_SAMPLE_CHART \([0-9]*\))$/\1.svg/p' tools/bundled_sample.cmake)
[ -f "sample/$sample_chart" ] || fail "no sample/$sample_chart, the chart the guide shows"

# Converts the bundled sample, copied from SAMPLE, in a scratch directory
# with the command given (a program, after any emulator) and compares all it
# leaves with tests/sample/, by the rule the sample tests use
# (tests/run_conversion.cmake): check_sample LABEL SAMPLE COMMAND...
check_sample() {
  local label=$1 sample=$2
  shift 2
  { cmp sample/config.ini "$sample/config.ini" && cmp sample/sample.dmp "$sample/sample.dmp" &&
    cmp "sample/$sample_chart" "$sample/$sample_chart"; } ||
    fail "$label: the packaged sample (or the guide's chart in it) differs from sample/"
  local converter=${!#} emulator
  emulator=$(IFS='|'; echo "${*:1:$#-1}")
  cmake -DNAME="$label" -DINPUT_DIR="$sample" "-DINPUTS=config.ini|sample.dmp" \
    -DEXPECTED_DIR="$PWD/tests/sample" -DSCRATCH_DIR="$PWD/$out/runs/$label" \
    -DCONVERTER="$converter" "-DEMULATOR=$emulator" -P tests/run_conversion.cmake ||
    fail "$label: the sample does not convert as tests/sample/ says"
  echo "$label: the sample converts as tests/sample/ says"
}

# Checks an installed Linux tree: every program in PREFIX/bin is one we
# ship, has its manual page, and does its job. check_tree LABEL PREFIX
check_tree() {
  local label=$1 prefix=$2 program name
  local count=0
  for program in "$prefix"/bin/*; do
    name=${program##*/}
    count=$((count + 1))
    ls "$prefix/share/man/man1/$name".1* >/dev/null 2>&1 || fail "$label: $name has no manual page"
    case $name in
      trellin-convert)
        check_sample "$label" "$prefix/share/doc/trellin/sample" "$PWD/$program"
        ;;
      trellin-export)
        "$program" --version | grep -qF "$version" || fail "$label: trellin-export --version"
        echo "$label: trellin-export --version says $version"
        ;;
      *) fail "$label: $name is installed but is not a shipped program" ;;
    esac
  done
  [ "$count" -gt 0 ] || fail "$label: no programs in $prefix/bin"
  for name in README.md LICENSE; do
    [ -f "$prefix/share/doc/trellin/$name" ] || fail "$label: share/doc/trellin/$name missing"
  done
  check_page "$label" "$prefix/share/trellin/trellin.html"
}

# The page a package holds is the one built: check_page LABEL FILE
check_page() {
  cmp "$out/page/trellin.html" "$2" || fail "$1: ${2#"$out"/} is not the page built"
  echo "$1: ${2#"$out"/} is the page built"
}

# Libraries a program needs at run time, one a line.
needed_libraries() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

step "the .deb, unpacked with dpkg-deb"
dpkg-deb -x "$deb" "$out/root-deb"
check_tree deb "$out/root-deb/usr"
for program in "$out"/root-deb/usr/bin/*; do
  # The C++ runtime is inside; only the C library and its loader are shared.
  extra=$(needed_libraries "$program" | grep -vE '^(libc\.so\.6|libm\.so\.6|ld-linux-x86-64\.so\.2)$' || true)
  [ -z "$extra" ] || fail "$program needs $extra"
done

step "the .tar.gz, unpacked"
mkdir -p "$out/root-tgz"
tar -xzf "$tgz" -C "$out/root-tgz"
check_tree tgz "$out/root-tgz/trellin-${version}-Linux-x86_64"
for program in "$out/root-tgz/trellin-${version}-Linux-x86_64"/bin/*; do
  [ -z "$(needed_libraries "$program")" ] || fail "$program is not fully static"
done

step "cmake --install into a scratch prefix"
cmake --install "$out/deb" --prefix "$PWD/$out/root-install" >/dev/null
check_tree install "$out/root-install"

step "the manual pages"
for page in man/*.1 "$out"/root-install/share/man/man1/*.1; do
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "$warnings" >&2; fail "$page does not render cleanly"; }
done
for page in "$out"/root-install/share/man/man1/*.1; do
  grep -qF "$version" <(grep '^\.TH ' "$page") || fail "$page does not name version $version"
done
echo "every page renders without a warning and names version $version"

step "the .zip, unpacked, under Wine"
export WINEPREFIX="$PWD/$out/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT
mkdir -p "$out/root-zip"
unzip -q "$zip" -d "$out/root-zip"
for name in README.txt LICENSE.txt; do
  file=$out/root-zip/$name
  [ -f "$file" ] || fail "$name is not at the top of the .zip"
  # Every line ends CR LF, so that Notepad shows the lines.
  if LC_ALL=C grep -q $'[^\r]$\\|^$' "$file"; then fail "$name has lines without CR LF"; fi
done
cmp <(tr -d '\r' <"$out/root-zip/README.txt") README.md || fail "README.txt is not README.md"
cmp <(tr -d '\r' <"$out/root-zip/LICENSE.txt") LICENSE || fail "LICENSE.txt is not LICENSE"
echo "README.txt and LICENSE.txt: the repository's text with CR LF line ends"
stop_wine
rm -rf "$WINEPREFIX"
wineboot --init >"$out/wineboot.log" 2>&1 || { cat "$out/wineboot.log" >&2; fail "wineboot failed"; }
# Until the prefix's first start has wholly ended: a program started while
# it settles was seen, rarely, to end with status 1 having printed nothing.
wineserver --wait
count=0
for program in "$out"/root-zip/*.exe; do
  name=${program##*/}
  count=$((count + 1))
  # The version resource Windows shows under the file's properties.
  strings -a -el "$program" | grep -A1 -x FileVersion | grep -qx "$version" ||
    fail "$name has no version resource saying $version"
  case $name in
    trellin-convert.exe)
      check_sample zip "$out/root-zip/sample" wine "$PWD/$program"
      ;;
    trellin-export.exe)
      wine "$program" --version | grep -qF "$version" || fail "zip: trellin-export.exe --version"
      echo "zip: trellin-export.exe --version says $version"
      ;;
    *) fail "zip: $name is packed but is not a shipped program" ;;
  esac
  echo "zip: $name has the version resource $version"
done
[ "$count" -gt 0 ] || fail "zip: no programs at its top"
check_page zip "$out/root-zip/trellin.html"

step "reproducibility: the same sources built again in other directories"
again=$out/again
mkdir -p "$again/source"
# The sources as they are, uncommitted changes included.
git ls-files -z --cached --others --exclude-standard |
  tar --null --files-from=- --ignore-failed-read -cf - | tar -xf - -C "$again/source"
build_page "$again/source" "$again/page"
for kind in "${kinds[@]}"; do
  # shellcheck disable=SC2086
  build_package "$again/source" "$again/$kind" "$again/page" ${options[$kind]}
done
different=0
compare() {
  if cmp -s "$1" "$2"; then
    echo "identical: ${1#"$out"/}"
  else
    echo "DIFFERENT: ${1#"$out"/} and ${2#"$out"/}"
    different=1
  fi
}
compare "$out/page/trellin.html" "$again/page/trellin.html"
for kind in "${kinds[@]}"; do
  for program in "$out/$kind"/trellin-*; do
    case $program in *.log | *.deb | *.tar.gz | *.zip) continue ;; esac
    if [ ! -f "$program" ] || [ ! -x "$program" ]; then continue; fi
    compare "$program" "$again/$kind/${program##*/}"
  done
  compare "$out/$kind/${package_name[$kind]}" "$again/$kind/${package_name[$kind]}"
done
[ "$different" -eq 0 ] || fail "two builds of the same sources differ"

step "release packages"
ls -l "$deb" "$tgz" "$zip" "$out/page/trellin.html"
sha256sum "$deb" "$tgz" "$zip" "$out/page/trellin.html"
echo "package.sh took $((SECONDS - started)) s"
