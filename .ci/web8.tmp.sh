#!/usr/bin/env bash
# The page in two real browsers: trellin.html built with Debian's
# Emscripten (with fflate from npm ci inside), the native programs it is
# compared with, tests/browser/page_test.mjs driving Debian's Chromium
# through playwright-core and tests/browser/page_test_firefox.mjs driving
# Debian's Firefox ESR through puppeteer-core (both pinned by the lock file;
# neither downloads a browser), and tests/browser/page_access.mjs, axe-core's
# rules and the checks axe does not make, in Chromium, and
# tests/browser/page_words.mjs, the page's words in both browsers (with
# tools/words/make_pseudo.mjs --check first). The page tests in both
# browsers also run the sample in German and Polish against the programs
# (its zip, the charts of trellin-export --language, a cut dump's rescue,
# the switch) and the layout in every listed language; page_access.mjs
# runs axe in German and Polish at 360 px too. Then
# bench/page_screenshots.mjs writes screenshots of every listed language
# (asserting nothing) for a person to look at. Installs what the
# machine lacks (run as root). Everything goes to build-ci/web/; the
# screenshots are left in build-ci/web/page/ and build-ci/web/languages/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=8
out=build-ci/web

step() { printf '\n=== %s\n' "$*"; }

missing=()
for package in cmake make g++ libc-bin emscripten node-acorn nodejs chromium firefox-esr unzip; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  step "installing ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

mkdir -p "$out"

step "npm ci (fflate and the browser drivers, from package-lock.json)"
npm ci --no-audit --no-fund

step "the native programs the page is compared with"
cmake -S . -B "$out/native" -DBUILD_TESTING=OFF -DTRELLIN_WERROR=ON >"$out/native.log" 2>&1 ||
  { cat "$out/native.log" >&2; exit 1; }
cmake --build "$out/native" -j "$jobs" \
  --target trellin-convert trellin-export make_sample_dump trellin_built_in_zones

step "the pseudo-language's catalog made from en.json as it is"
node tools/words/make_pseudo.mjs --check

step "the page, with Emscripten (warnings are errors)"
rm -rf "$out/page"
emcmake cmake -S . -B "$out/page" -DBUILD_TESTING=OFF -DTRELLIN_WERROR=ON
cmake --build "$out/page" -j "$jobs" --target trellin-web

step "the page in Chromium"
node tests/browser/page_test.mjs "$out/page/trellin.html" "$out/native" "$out/page"

step "the page for every person, in Chromium (axe-core, targets, focus, keyboard)"
node tests/browser/page_access.mjs "$out/page/trellin.html" "$out/native" "$out/page"

step "the page's main cases in Firefox ESR"
node tests/browser/page_test_firefox.mjs "$out/page/trellin.html" "$out/native" "$out/page"

step "the page's words in Chromium and Firefox ESR (the pseudo-language, the language switch)"
node tests/browser/page_words.mjs "$out/page/trellin.html" "$out/native" "$out/page"

step "screenshots of the page in every listed language, in Chromium (to look at; nothing asserted)"
TRELLIN_FIREFOX_SHOTS=none node bench/page_screenshots.mjs "$out/page/trellin.html" "$out/native" "$out/languages"
