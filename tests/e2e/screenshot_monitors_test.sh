#!/usr/bin/env bash
# A screenshot on a desktop of two monitors whose primary is not at (0, 0): a 1280 x 1024 one at
# (0, 56), primary, and a 1920 x 1080 one right of it (run under scripts/with-x-session.sh with
# PICTAVO_TEST_MONITORS=1280x1024+0+56,1920x1080+1280+0). The overlay covers both; a selection
# on each monitor and one across both copy exactly the screen's pixels.
set -euo pipefail
pictavo=$1
probe=$2
[ -n "${DISPLAY:-}" ] || { echo "e2e: needs an X session (run under scripts/with-x-session.sh)"; exit 1; }
source "$(dirname "$0")/e2e_lib.sh"

[ "$(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')" = 3200x1080 ] ||
    fail "the session is not the two-monitor one"
overlay_shown() {
    local w
    w=$(main_window)
    [ -n "$w" ] && [ "$(size_of "$w")" = 3200x1080 ] &&
        eval "$(xdotool getwindowgeometry --shell "$w")" && [ "$X" = 0 ] && [ "$Y" = 0 ]
}
pixel() { "$probe" pixel "$1" "$2" "$3"; }

# copy_selection X0 Y0 X1 Y1 NAME RIGHT: selects the box in a new capture and copies it; the PNG
# must be the screen's pixels there. RIGHT is the right edge of the monitor showing most of it.
copy_selection() {
    local x0=$1 y0=$2 x1=$3 y1=$4 name=$5 right_edge=$6 copied
    # The frozen picture holds the pointer: it waits in a corner no selection reaches.
    xdotool mousemove 3190 1070
    xdotool key ctrl+shift+s
    wait_for 5 overlay_shown || fail "$name: the overlay does not cover both monitors"
    sleep 0.3
    drag_through "$x0,$y0" "$((x0 + 10)),$y0" "$(((x0 + x1) / 2)),$(((y0 + y1) / 2))" "$x1,$y1"
    sleep 0.5
    local bar_x bar_y
    read -r bar_x bar_y < <(toolbar_copy_button "$x0" "$y0" "$x1" "$right_edge") ||
        fail "$name: no toolbar beside the selection"
    xdotool mousemove "$bar_x" "$bar_y" click 1
    wait_for 5 window_hidden || fail "$name: Copy did not close the overlay"
    copied=$work/$name.png
    xclip -selection clipboard -t image/png -o >"$copied"
    [ "$("$probe" size "$copied")" = "$((x1 - x0))x$((y1 - y0))" ] ||
        fail "$name: the copied PNG is $("$probe" size "$copied")"
    local w=$((x1 - x0)) h=$((y1 - y0))
    for xy in "0 0" "$((w - 1)) 0" "0 $((h - 1))" "$((w - 1)) $((h - 1))" "$((w / 2)) $((h / 2))" \
        "$((w / 3)) $((h / 5))"; do
        set -- $xy
        local got want
        got=$(pixel "$copied" "$1" "$2")
        want=$(pixel "$work/screen.png" $((x0 + $1)) $((y0 + $2)))
        [ "$got" = "$want" ] || fail "$name: the copy has $got at $1,$2, the screen $want"
    done
}
# The bar stands 10 px right of the selection when it fits on that monitor, else 10 px left of
# it; Copy's row is 374 px below the bar's top, which is level with the selection's top.
toolbar_copy_button() {
    local x0=$1 y0=$2 x1=$3 right_edge=$4
    if ((x1 + 10 + 48 + 8 <= right_edge)); then
        echo "$((x1 + 34)) $((y0 + 393))"
    else
        echo "$((x0 - 34)) $((y0 + 393))"
    fi
}

"$probe" paint &
pids+=($!)
start_pictavo
wait_for 15 icon_embedded || fail "the tray icon did not embed"
sleep 0.5
"$probe" grab "$work/screen.png"
[ "$("$probe" size "$work/screen.png")" = 3200x1080 ] || fail "the probe did not grab the desktop"

echo "e2e: a selection on the primary monitor, the bar kept on it"
copy_selection 900 200 1240 400 left-edge 1280
echo "e2e: a selection on the primary monitor, below the top of the other"
copy_selection 100 200 400 400 left 1280
echo "e2e: a selection on the second monitor"
copy_selection 1500 100 1800 300 right 3200
echo "e2e: a selection across both monitors"
copy_selection 1100 300 1500 500 across 3200
kill -0 "$pictavo_pid" || fail "the program ended"
echo "e2e: passed"
