#!/usr/bin/env bash
# What recording with the recording screen costs the program: cores used while it records the
# whole 1920 × 1080 screen at 30 fps (the default settings), with its controls and toolbar shown,
# first with nothing drawn, then while a pen stroke is being drawn all the time; without a
# compositor (the window shaped to what it draws) and with picom. Compare with the recorder
# alone (recording_load, nothing on screen), which it prints last.
# Run inside an X session with a tray and a sound server:
#   scripts/with-x-session.sh scripts/with-pulse-session.sh bench/recording_screen_load.sh \
#       build/host/pictavo build/bench/recording_load [seconds]
# (an empty second argument leaves the recorder alone out).
set -euo pipefail
pictavo=$1
recording_load=$2
seconds=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/load_lib.sh"

menu() {
    xdotool mousemove --window "$(tray_icon)" 5 5 click 3
    sleep 0.5
    for _ in $(seq "$1"); do xdotool key Down; sleep 0.05; done
    xdotool key Return
}
# A pen stroke that never ends: the button stays down while the pointer sweeps the screen.
scribble() {
    xdotool mousemove 300 300 mousedown 1
    local end=$((SECONDS + seconds + 1)) x=300 step=40
    while [ $SECONDS -lt $end ]; do
        x=$((x + step))
        [ $x -gt 1500 ] || [ $x -lt 300 ] && step=$((-step))
        xdotool mousemove $x $((300 + (x % 400)))
        sleep 0.02
    done
    xdotool mouseup 1
}

measure() {
    local compositor=$1
    start_compositor "$compositor"
    start_program
    menu 3  # Record screen
    sleep 5  # countdown, then settle
    echo "$compositor, recording screen shown, nothing drawn: $(cores "$pid") cores"
    # The draw button of the toolbar (top right of the screen) takes the pen.
    xdotool mousemove 1888 110 click 1
    sleep 0.5
    scribble &
    local scribbler=$!
    sleep 1
    echo "$compositor, a pen stroke being drawn: $(cores "$pid") cores"
    wait "$scribbler" || true
    menu 7  # Quit: stops and finishes the file
    wait "$pid" || true
    stop_compositor
}

measure none
measure picom
if [ -n "$recording_load" ]; then
    echo "the recorder alone, nothing on screen:"
    "$recording_load" "$seconds" 2>&1 | sed 's/^/  /'
fi
