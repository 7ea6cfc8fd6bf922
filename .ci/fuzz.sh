#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ and the address and
# undefined-behaviour sanitizers, and runs each for a bounded time. Fails on
# any crash, failed check, leak or sanitizer report; the input that caused it
# is kept in the build directory as artifacts/TARGET-crash-*.
#   bash .ci/fuzz.sh [SECONDS_PER_TARGET]       (default 60)
# Set TRELLIN_FUZZ_BUILD to build elsewhere than build-ci/fuzz, and
# TRELLIN_FUZZ_FORKS to run that many fuzzing processes per target.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${TRELLIN_FUZZ_BUILD:-build-ci/fuzz}
forks=${TRELLIN_FUZZ_FORKS:-1}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRELLIN_WERROR=ON -DTRELLIN_SANITIZE=ON -DTRELLIN_BUILD_FUZZERS=ON -DBUILD_TESTING=OFF
cmake --build "$build" -j "$(nproc)" --target config_fuzzer dump_fuzzer export_fuzzer \
  zone_fuzzer fuzz_seeds zone_fuzz_seeds

mkdir -p "$build/artifacts"
for target in config dump export zone; do
  # New inputs go to the first directory, which a later run starts from;
  # the seeds are written anew by the build.
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -print_final_stats=1
           -artifact_prefix="$build/artifacts/$target-")
  [ "$forks" -gt 1 ] && options+=(-fork="$forks")
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
  printf '\n=== fuzzing %s for %s s\n' "$target" "$seconds"
  "$build/fuzz/${target}_fuzzer" "${options[@]}" "$corpus" "$build/fuzz/seeds/$target"
done
