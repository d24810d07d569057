#!/usr/bin/env bash
# What the record shortcut's recording costs: cores the program uses while it records the whole
# 1920 × 1080 screen at 30 fps, with "Nothing on screen" (the default: no window at all) and with
# the recording screen's controls and tools shown; without a compositor and with picom. The gap
# between the two is the cost of our own window.
# Run inside an X session with a tray and a sound server:
#   scripts/with-x-session.sh scripts/with-pulse-session.sh bench/recording_shortcut_load.sh \
#       build/host/pictavo [seconds]
set -euo pipefail
pictavo=$1
seconds=${2:-10}
source "$(dirname "$0")/load_lib.sh"

measure() {
    local compositor=$1 controls=$2
    echo "{\"recording\": {\"hotKeyShowsControls\": $controls}}" \
        >"$XDG_CONFIG_HOME/pictavo/settings.json"
    start_compositor "$compositor"
    start_program
    xdotool key ctrl+alt+r
    sleep 3  # the recorder starts at once; let it settle
    local shown="nothing on screen"
    [ "$controls" = false ] || shown="controls shown"
    echo "$compositor, $shown: $(cores "$pid") cores"
    xdotool key ctrl+alt+r
    sleep 2
    kill "$pid"
    wait "$pid" || true
    stop_compositor
}

for compositor in none picom; do
    measure "$compositor" false
    measure "$compositor" true
done
