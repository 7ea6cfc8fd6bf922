#!/usr/bin/env bash
# The README's two build commands, taken from its "Building from source"
# part and pasted one after the other into one shell in a fresh clone of
# this checkout's commit, as a new user would: the first must leave the
# shell where the second can run, and both must pass.
set -euo pipefail
cd "$(dirname "$0")/.."
clone=${1:-build-ci/quick-start}

commands=$(awk '/^## /{inside = ($0 == "## Building from source")} inside && /^    cmake /{sub(/^    /, ""); print}' README.md)
if [ "$(printf '%s\n' "$commands" | grep -c .)" -ne 2 ]; then
  echo "quick-start: expected two commands in README.md's \"Building from source\", found:" >&2
  printf '%s\n' "$commands" >&2
  exit 1
fi

rm -rf "$clone"
git clone -q . "$clone"
git -C "$clone" checkout -q "$(git rev-parse HEAD)"
cd "$clone"
# One shell for both, with a command's failure ending it, as `&&` would.
bash -e -c "$commands"
ls build/sample-run/*.hrm >/dev/null
echo "quick-start: both README commands passed in $clone"
