#!/usr/bin/env bash
# The program as a new user meets it: started with no settings under a desktop session with a
# window manager and a tray, it hides in the tray, holds its shortcut, answers its menu, comes
# forward on a second launch, quits with status 0, and warns when its shortcut is taken.
set -euo pipefail
pictavo=$1
probe=$2
[ -n "${DISPLAY:-}" ] || { echo "e2e: needs an X session (run under scripts/with-x-session.sh)"; exit 1; }

work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "e2e: FAILED: $*"; exit 1; }
# wait_for SECONDS COMMAND...: retries the command until it succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}
main_window() { xdotool search --onlyvisible --name '^Pictavo$' | head -n1; }
window_shown() { [ -n "$(main_window)" ]; }
window_hidden() { [ -z "$(main_window)" ]; }
tray_icon() { xdotool search --onlyvisible --classname pictavo 2>/dev/null | while read -r w; do
    # The tray icon is the small embedded window.
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -le 64 ] && [ "$HEIGHT" -le 64 ] && echo "$w"
done | head -n1; }
icon_embedded() { [ -n "$(tray_icon)" ]; }
size_of() { eval "$(xdotool getwindowgeometry --shell "$1")"; echo "${WIDTH}x${HEIGHT}"; }
open_menu() {
    local icon
    icon=$(tray_icon)
    xdotool mousemove --window "$icon" 5 5 click 3
    sleep 0.5
}
# Picks the menu entry at this position (1 = "Take screenshot") with the keyboard.
pick() {
    for _ in $(seq "$1"); do xdotool key Down; sleep 0.05; done
    xdotool key Return
}
start_pictavo() {
    "$pictavo" >"$work/pictavo.log" 2>&1 &
    pictavo_pid=$!
    pids+=("$pictavo_pid")
}
S=39 CTRL_SHIFT=5
# In a sanitizer build, leaks reported at exit would come from the X and font libraries the
# program loads, and change its exit status; the unit suites check our own code for leaks.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

echo "e2e: first start, no settings file"
start_pictavo
wait_for 15 icon_embedded || fail "the tray icon did not embed"
window_hidden || fail "the window showed at start"
held=0
"$probe" try $S $CTRL_SHIFT || held=$?
[ $held -eq 3 ] || fail "Ctrl+Shift+S is not held by the program (probe answered $held)"
[ ! -e "$XDG_CONFIG_HOME/pictavo/settings.json" ] || fail "start-up wrote the settings file"

echo "e2e: right click opens the menu, About Pictavo… opens the window"
open_menu
pick 4
wait_for 5 window_shown || fail "About did not show the window"
[ "$(size_of "$(main_window)")" = 480x460 ] || fail "About window is $(size_of "$(main_window)")"

echo "e2e: closing hides, a second launch brings the window forward"
wmctrl -c Pictavo
wait_for 5 window_hidden || fail "closing did not hide the window"
kill -0 "$pictavo_pid" || fail "closing ended the program"
"$pictavo" >"$work/second.log" 2>&1 || fail "the second launch exited $?"
wait_for 5 window_shown || fail "the second launch did not bring the window forward"
[ "$(size_of "$(main_window)")" = 480x460 ] || fail "home window is $(size_of "$(main_window)")"

echo "e2e: Quit Pictavo ends the program with status 0"
open_menu
pick 5
for _ in $(seq 50); do kill -0 "$pictavo_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pictavo_pid" 2>/dev/null && fail "Quit did not end the program"
wait "$pictavo_pid" || fail "Quit ended with status $?"
"$probe" try $S $CTRL_SHIFT || fail "Ctrl+Shift+S is still held after quitting"

echo "e2e: a shortcut held by another program is reported"
"$probe" hold $S $CTRL_SHIFT >"$work/probe.out" &
pids+=($!)
wait_for 5 grep -q held "$work/probe.out" || fail "the probe could not hold the shortcut"
start_pictavo
wait_for 15 window_shown || fail "the conflict did not open the window"
[ "$(size_of "$(main_window)")" = 480x460 ] || fail "conflict window is $(size_of "$(main_window)")"
open_menu
pick 5
wait "$pictavo_pid" || fail "Quit after the conflict ended with status $?"
echo "e2e: passed"
