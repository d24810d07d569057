#!/usr/bin/env bash
# Takes the screenshots that software centres show (assets/screenshots/*.png):
#   scripts/with-x-session.sh scripts/with-pulse-session.sh \
#       scripts/make_screenshots.sh PICTAVO SCREEN_PROBE
# SCREEN_PROBE is tests/e2e's screen_probe from a build with tests. Runs on a 1920 × 1080 screen
# under picom, so that the translucent parts look as they do on a composited desktop.
set -euo pipefail
pictavo=$1
probe=$2
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/assets/screenshots
source "$root/tests/e2e/e2e_lib.sh"
export HOME=$work/home
mkdir -p "$HOME" "$out"

# A plain desktop below the tray host's panel.
echo "#3B4A5C" >"$work/colour"
"$probe" fill 0 24 1920 1056 "$work/colour" &
pids+=($!)
picom >/dev/null 2>&1 &
pids+=($!)
sleep 1
start_pictavo
wait_for 15 icon_embedded || fail "the tray icon did not embed"

open_menu
pick 5
wait_for 5 window_shown || fail "Preferences… did not show the window"
sleep 1.5
"$probe" grab "$out/preferences.png"
wmctrl -c Pictavo
wait_for 5 window_hidden || fail "the window did not close"

xdotool mousemove 1900 1060
xdotool key ctrl+shift+s
sleep 2
drag_through 600,250 620,260 900,500 1320,830
sleep 1
# The pen (third on the toolbar), then a stroke around the middle of the region.
xdotool mousemove 1353 361 click 1
sleep 0.5
drag_through 800,420 900,380 1050,390 1150,460 1140,600 1000,660 850,640 780,540 800,430
sleep 1
"$probe" grab "$out/capture.png"
xdotool key Escape
echo "wrote assets/screenshots/preferences.png and assets/screenshots/capture.png"
