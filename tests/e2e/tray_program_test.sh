#!/usr/bin/env bash
# The program as a new user meets it: started with no settings under a desktop session with a
# window manager and a tray, it hides in the tray, holds its shortcut, answers its menu, comes
# forward on a second launch, quits with status 0, and warns when its shortcut is taken.
set -euo pipefail
pictavo=$1
probe=$2
[ -n "${DISPLAY:-}" ] || { echo "e2e: needs an X session (run under scripts/with-x-session.sh)"; exit 1; }

source "$(dirname "$0")/e2e_lib.sh"
S=39 CTRL_SHIFT=5

echo "e2e: first start, no settings file"
start_pictavo
wait_for 15 icon_embedded || fail "the tray icon did not embed"
window_hidden || fail "the window showed at start"
held=0
"$probe" try $S $CTRL_SHIFT || held=$?
[ $held -eq 3 ] || fail "Ctrl+Shift+S is not held by the program (probe answered $held)"
[ ! -e "$XDG_CONFIG_HOME/pictavo/settings.json" ] || fail "start-up wrote the settings file"

echo "e2e: right click opens the menu, Help opens the window"
open_menu
pick 6
wait_for 5 window_shown || fail "Help did not show the window"
[ "$(size_of "$(main_window)")" = 480x460 ] || fail "Help window is $(size_of "$(main_window)")"
wmctrl -c Pictavo
wait_for 5 window_hidden || fail "closing Help did not hide the window"

echo "e2e: About Pictavo… opens the window"
open_menu
pick 7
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
pick 8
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
pick 8
wait "$pictavo_pid" || fail "Quit after the conflict ended with status $?"
echo "e2e: passed"
