#!/usr/bin/env bash
# The Windows build: cross-compiled with MinGW-w64, every test run under
# Wine, from a clean clone on a fresh machine. Installs what the machine
# lacks (run as root).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
build=build-ci/windows

step() { printf '\n=== %s\n' "$*"; }

missing=()
for package in cmake make g++-mingw-w64-x86-64-posix wine wine64 googletest libc-bin; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  step "installing ${missing[*]}"
  apt-get update
  # With Wine's recommended packages: that is the set the Windows tests were
  # proven on, and Wine looks for several of them as it starts.
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

# A prefix of our own, made afresh each run, so no earlier Wine state on the
# machine can change a result. No display is needed for console programs;
# Mono and Gecko are never asked for.
export WINEPREFIX="$PWD/$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT

step "MinGW-w64 build (warnings are errors)"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTRELLIN_WERROR=ON
cmake --build "$build" -j "$jobs"

step "the programs need no runtime DLLs"
for program in "$build"/*.exe; do
  # Only DLLs that every Windows has: no libstdc++, libgcc or winpthread.
  extra=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' |
    grep -viE '^(kernel32|msvcrt|user32|advapi32|ws2_32|shell32|ole32)\.dll$' || true)
  if [ -n "$extra" ]; then
    echo "$program needs: $extra" >&2
    exit 1
  fi
done

step "starting Wine"
stop_wine
rm -rf "$WINEPREFIX"
# The first start makes the prefix and says so on standard error; done here
# so that no test sees it.
wineboot --init >"$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log" >&2; exit 1; }
# Until the prefix's first start has wholly ended: a program started while
# it settles was seen, rarely, to end with status 1 having printed nothing.
wineserver --wait

step "tests under Wine"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
