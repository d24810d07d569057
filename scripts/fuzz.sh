#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for the given number of inputs (default 10^6):
#   fuzz.sh [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1000000}
dir=$root/build-fuzz
CC=clang CXX=clang++ "$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTAVO_FUZZ=ON
for fuzzer in "$dir"/tests/fuzz/*_fuzzer; do
    name=$(basename "$fuzzer" _fuzzer)
    corpus=$(mktemp -d)
    seeds=()
    [ -d "$root/tests/fuzz/corpus/$name" ] && seeds=("$root/tests/fuzz/corpus/$name")
    echo "fuzz: $name, $runs inputs"
    QT_QPA_PLATFORM=offscreen "$fuzzer" -runs="$runs" -max_len=4096 -print_final_stats=1 \
        "$corpus" "${seeds[@]}" 2>"$corpus.log" || { tail -n 60 "$corpus.log"; exit 1; }
    grep -E '^stat::number_of_executed_units' "$corpus.log" || true
    rm -rf "$corpus" "$corpus.log"
done
