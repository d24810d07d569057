#!/usr/bin/env bash
# Prints what a user of the tray program feels at rest: time from start to the tray icon shown,
# resident memory while idle and hidden, timer wake-ups per minute while idle, and resident
# memory 3 s after the 1st, 20th and 50th capture closed (Ctrl+Shift+S, then Escape) and 65 s
# after the last, once what keeps captures fast has been given back. Run it
# inside an X session with a tray (scripts/with-x-session.sh bench/idle_figures.sh
# build/host/pictavo). CAPTURES=0 leaves the captures out.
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

overlay_shown() { xdotool search --onlyvisible --classname pictavo 2>/dev/null |
    while read -r id; do xwininfo -id "$id" | grep -q "Width: $(xdpyinfo |
        awk '/dimensions/ {split($2, s, "x"); print s[1]; exit}')" && echo yes && break; done; }
captures=${CAPTURES:-50}
for ((n = 1; n <= captures; n++)); do
    xdotool key ctrl+shift+s
    for ((wait = 0; wait < 500; wait++)); do
        [ -n "$(overlay_shown)" ] && break
        sleep 0.01
    done
    sleep 0.3
    xdotool key Escape
    if [ "$n" = 1 ] || [ "$n" = 20 ] || [ "$n" = 50 ]; then
        sleep 3
        echo "resident memory 3 s after capture $n closed:" \
            "$(awk '/^VmRSS/ {print $2 / 1024 " MB"}' /proc/$pid/status)" \
            "($(awk '/^RssShmem/ {print $2 / 1024 " MB"}' /proc/$pid/status) of it shared with the X server)"
    else
        sleep 0.5
    fi
done
if [ "$captures" -gt 0 ]; then
    sleep 62
    echo "resident memory 65 s after the last capture closed:" \
        "$(awk '/^VmRSS/ {print $2 / 1024 " MB"}' /proc/$pid/status)"
fi
