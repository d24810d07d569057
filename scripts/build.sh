#!/usr/bin/env bash
# Configures and builds one flavour of the tree: build.sh [dir] [extra cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
# Paths relative to the tree, so a fresh clone elsewhere reuses what ccache built for another one.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
shift || true
cmake -S "$root" -B "$dir" -G Ninja -Wno-dev "$@" > "$dir.configure.log" 2>&1 || {
    cat "$dir.configure.log"
    exit 1
}
cmake --build "$dir" -j"$(nproc)"
