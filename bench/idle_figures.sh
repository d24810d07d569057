#!/usr/bin/env bash
# Prints what a user of the tray program feels at rest: time from start to the tray icon shown,
# resident memory while idle and hidden, and timer wake-ups per minute while idle. Run it inside
# an X session with a tray (scripts/with-x-session.sh bench/idle_figures.sh build/host/pictavo).
set -euo pipefail
pictavo=${1:-build/host/pictavo}
idle_seconds=${IDLE_SECONDS:-60}
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

start=$(date +%s%N)
"$pictavo" >/dev/null 2>&1 &
pid=$!
until xdotool search --onlyvisible --classname pictavo >/dev/null 2>&1; do sleep 0.01; done
shown=$(date +%s%N)
echo "start to tray icon shown: $(((shown - start) / 1000000)) ms (polling adds up to 10 ms)"

sleep 3
switches() { awk '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ {s += $2} END {print s}' \
    /proc/"$pid"/task/*/status; }
before=$(switches)
sleep "$idle_seconds"
after=$(switches)
echo "resident memory idle in the tray: $(awk '/^VmRSS/ {print $2 / 1024 " MB"}' /proc/$pid/status)"
echo "wake-ups while idle and hidden: $(((after - before) * 60 / idle_seconds)) per minute" \
    "(context switches of all threads over ${idle_seconds} s)"
