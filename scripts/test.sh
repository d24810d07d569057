#!/usr/bin/env bash
# Sets up, builds and runs every test: the format check, the whole suite (unit, screen and
# end-to-end tests under a private X session), the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"

echo "== format"
"$root/scripts/check-format.sh"

run_suite() {
    local dir=$1
    shift
    "$root/scripts/build.sh" "$dir" "$@"
    "$root/scripts/with-x-session.sh" ctest --test-dir "$dir" --output-on-failure -j2
}

echo "== suite"
run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== fuzzers (short run)"
"$root/scripts/fuzz.sh" "${PICTAVO_FUZZ_RUNS:-20000}"


echo "== sanitizers (address, undefined)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DPICTAVO_SANITIZE=ON
