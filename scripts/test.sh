#!/usr/bin/env bash
# Sets up, builds and runs every test: the format check, the whole suite (unit, screen and
# end-to-end tests under a private X session and sound server) built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"

echo "== format"
"$root/scripts/check-format.sh"

echo "== fuzzers (short run)"
"$root/scripts/fuzz.sh" "${PICTAVO_FUZZ_RUNS:-20000}"

echo "== suite, with address and undefined-behaviour sanitizers"
dir=$root/build-asan
"$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Debug -DPICTAVO_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=$root/tests/lsan.supp \
    "$root/scripts/with-x-session.sh" "$root/scripts/with-pulse-session.sh" \
    ctest --test-dir "$dir" --output-on-failure -j2
