#!/usr/bin/env bash
# The road of a screenshot as a user takes it: the shortcut freezes the screen into an overlay,
# a drag selects, a rectangle is drawn, and Copy, Save and Upload link hand out exactly that part
# of the screen with the rectangle on it. Escape closes; the next capture shows at once.
set -euo pipefail
pictavo=$1
probe=$2
here=$(dirname "$0")
[ -n "${DISPLAY:-}" ] || { echo "e2e: needs an X session (run under scripts/with-x-session.sh)"; exit 1; }
source "$here/e2e_lib.sh"

# Where the toolbar's buttons are for the selection (100, 100)-(400, 300): the bar stands 10 px to
# its right (x 410 to 458) from its top; each button row is 38 px, each separator 13 px.
BAR_X=434
button_y() { echo $((100 + $1 + 19)); }
DRAW=$(button_y 82) COPY=$(button_y 374) SAVE=$(button_y 412) UPLOAD=$(button_y 450)
# The draw panel opens right of the bar, level with Draw; the outlined rectangle is the second
# shape of its first row.
RECTANGLE_X=542 RECTANGLE_Y=365
RED="#FF1F1F"

"$probe" paint &
pids+=($!)
mkdir -p "$work/uploads"
python3 "$here/upload_server.py" "$work/port" "$work/uploads" &
pids+=($!)
wait_for 10 test -s "$work/port" || fail "the upload server did not start"
export PICTAVO_UPLOAD_URL="http://127.0.0.1:$(cat "$work/port")/upload"

# The screen as it is now, and whether a spot of it differs from an earlier picture.
look() { "$probe" grab "$work/now.png"; }
changed_from() {
    look
    [ "$(pixel "$work/now.png" "$2" "$3")" != "$(pixel "$1" "$2" "$3")" ]
}
overlay_shown() {
    local w
    w=$(main_window)
    [ -n "$w" ] && [ "$(size_of "$w")" = 1920x1080 ] &&
        eval "$(xdotool getwindowgeometry --shell "$w")" && [ "$X" = 0 ] && [ "$Y" = 0 ]
}
capture() {
    # A click on the "desktop" window first: it has the focus and the latest user time, as the
    # window someone works in has when they press the shortcut.
    xdotool mousemove 1900 1060 click 1
    sleep 0.2
    xdotool key ctrl+shift+s
    wait_for 5 overlay_shown || fail "the shortcut did not cover the screen with the overlay"
    wait_for 5 changed_from "$work/screen.png" 1000 800 || fail "the overlay did not dim the screen"
    cp "$work/now.png" "$work/overlay.png"
}
select_and_draw() {
    # A hand moves in steps; the toolkit would merge moves sent all at once.
    drag_through 100,100 110,100 250,200 400,300
    wait_for 5 changed_from "$work/overlay.png" $BAR_X "$DRAW" || fail "no toolbar after the drag"
    cp "$work/now.png" "$work/selected.png"
    xdotool mousemove $BAR_X "$DRAW" click 1
    wait_for 5 changed_from "$work/selected.png" $RECTANGLE_X $RECTANGLE_Y ||
        fail "Draw did not open its panel"
    cp "$work/now.png" "$work/panel.png"
    xdotool mousemove $RECTANGLE_X $RECTANGLE_Y click 1
    wait_for 5 changed_from "$work/panel.png" $RECTANGLE_X $RECTANGLE_Y ||
        fail "picking the rectangle did not close the panel"
    drag_through 150,150 200,200 300,250
    wait_for 5 changed_from "$work/selected.png" 150 200 || fail "the rectangle was not drawn"
}
pixel() { "$probe" pixel "$1" "$2" "$3"; }
# The PNG must be the screen's (100, 100)-(400, 300) with the rectangle (50, 50)-(200, 150) on it.
check_png() {
    local png=$1
    [ "$("$probe" size "$png")" = 300x200 ] || fail "$2 is $("$probe" size "$png"), not 300x200"
    for xy in "10 10" "120 20" "290 190" "250 100" "100 100" "20 180"; do
        set -- $xy
        [ "$(pixel "$png" "$1" "$2")" = "$(pixel "$work/screen.png" $((100 + $1)) $((100 + $2)))" ] ||
            fail "$png differs from the screen at $1,$2"
    done
    for xy in "50 100" "200 100" "120 50" "120 150"; do
        set -- $xy
        [ "$(pixel "$png" "$1" "$2")" = $RED ] || fail "$png has no rectangle edge at $1,$2"
    done
}

start_pictavo
wait_for 15 icon_embedded || fail "the tray icon did not embed"
sleep 0.5
"$probe" grab "$work/screen.png"

echo "e2e: shortcut, drag, rectangle, Copy"
capture
select_and_draw
xdotool mousemove $BAR_X "$COPY" click 1
wait_for 5 window_hidden || fail "Copy did not close the overlay"
xclip -selection clipboard -t image/png -o >"$work/copied.png"
check_png "$work/copied.png" "the copied PNG"

echo "e2e: the second capture shows at once, Save writes the file"
capture
select_and_draw
xdotool mousemove $BAR_X "$SAVE" click 1
wait_for 5 xdotool search --onlyvisible --name '^Save screenshot$' || fail "Save showed no dialog"
dialog=$(xdotool search --onlyvisible --name '^Save screenshot$' | head -n1)
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 5 "$work/saved.png"
# The name field's completer lists matches as the folder is read; Return while a stale match is
# still offered would pick that instead of the typed name.
sleep 0.7
xdotool key Return
wait_for 5 test -s "$work/saved.png" || fail "Save did not write the file"
wait_for 5 window_hidden || fail "Save did not close the overlay"
check_png "$work/saved.png" "the saved PNG"

echo "e2e: Upload link puts the link on the clipboard"
capture
select_and_draw
xdotool mousemove $BAR_X "$UPLOAD" click 1
wait_for 10 window_hidden || fail "Upload link did not close the overlay"
link=$(xclip -selection clipboard -o)
uploaded=$(ls "$work/uploads")
[ "$link" = "http://127.0.0.1:$(cat "$work/port")/f/$uploaded" ] || fail "the clipboard holds '$link'"
check_png "$work/uploads/$uploaded" "the uploaded PNG"

echo "e2e: Escape closes"
capture
xdotool key Escape
wait_for 5 window_hidden || fail "Escape did not close the overlay"
kill -0 "$pictavo_pid" || fail "the program ended"
echo "e2e: passed"
