#!/usr/bin/env bash
# A recording as a user makes one, under a window manager with COMPOSITOR (none, xcompmgr or
# picom): the tray's "Record area…", a drag, "Record" on the setup bar, a pen stroke inside the
# area while the desktop under it changes colour, a pause, stop. The file in ~/Videos/Pictavo
# has the area's size, sound, both colours of the desktop, no frame of the pause, and the stroke
# once, in its place, only after it was drawn. Then "Record screen", ended by quitting from the
# tray, leaves a finished full-screen file.
set -euo pipefail
pictavo=$1
probe=$2
compositor=$3
here=$(dirname "$0")
[ -n "${DISPLAY:-}" ] || { echo "e2e: needs an X session (run under scripts/with-x-session.sh)"; exit 1; }
source "$here/e2e_lib.sh"
export HOME=$work/home
mkdir -p "$HOME"
videos=$HOME/Videos/Pictavo

# The area (400, 300)-(1000, 700). Its controls bar stands 12 px below it, centred: stop is the
# red disc 6 px from the bar's right end, pause the button left of it. The toolbar stands 10 px
# right of the area; Draw is its third button.
AREA_W=600 AREA_H=400
STOP_X=794 STOP_Y=736 PAUSE_X=756 PAUSE_Y=736
DRAW_X=1034 DRAW_Y=401

case $compositor in
    none) ;;
    xcompmgr) xcompmgr >/dev/null 2>&1 & pids+=($!) ;;
    picom) picom --backend xrender --no-fading-openclose >/dev/null 2>&1 & pids+=($!) ;;
    *) fail "unknown compositor $compositor" ;;
esac

# The desktop under the area: a patch whose colour the test sets.
echo "#3366CC" >"$work/colour"
"$probe" fill 300 200 800 600 "$work/colour" &
pids+=($!)
sleep 1
look() { "$probe" grab "$work/now.png"; }
covers_screen() { local w; w=$(main_window); [ -n "$w" ] && [ "$(size_of "$w")" = 1920x1080 ]; }
newest_video() { ls -t "$videos"/*.mp4 2>/dev/null | head -n1; }

start_pictavo
wait_for 15 icon_embedded || fail "the tray icon did not embed"
# The recorder is a module loaded by the first recording: the tray program maps none of it.
! grep -E "libpictavo-recorder|libavcodec|libpulse" /proc/"$pictavo_pid"/maps ||
    fail "the recorder's libraries are loaded before anything was recorded"

echo "e2e[$compositor]: Record area…, a drag, Record"
open_menu
pick 2
wait_for 5 covers_screen || fail "Record area… did not cover the screen"
xdotool mousemove 400 300
sleep 1
# The selection starts where the button goes down.
drag_through 400,300 410,300 600,450 1000,700
sleep 0.5
look
record=$("$probe" find "$work/now.png" "#E5484D" 462 710 938 762) ||
    fail "no Record button on the setup bar"
xdotool mousemove ${record% *} ${record#* } click 1
# The countdown: 3, 2, 1.
sleep 3.6

echo "e2e[$compositor]: the desktop changes colour, a pen stroke inside the area"
grep -q libpictavo-recorder /proc/"$pictavo_pid"/maps ||
    fail "recording did not load the recorder module"
sleep 1
echo "#22AA44" >"$work/colour"
sleep 1
xdotool mousemove $DRAW_X $DRAW_Y click 1
sleep 0.3
drag_through 500,500 560,500 620,500 680,500 740,500 800,500
sleep 1

echo "e2e[$compositor]: a pause while the desktop turns yellow and back, then stop"
look
[ "$("$probe" pixel "$work/now.png" $STOP_X $STOP_Y)" != "#3366CC" ] ||
    fail "no controls bar where it belongs"
xdotool mousemove $PAUSE_X $PAUSE_Y click 1
sleep 0.5
echo "#EECC22" >"$work/colour"
sleep 1
echo "#22AA44" >"$work/colour"
sleep 0.5
xdotool mousemove $PAUSE_X $PAUSE_Y click 1
sleep 1
xdotool mousemove $STOP_X $STOP_Y click 1
wait_for 10 window_hidden || fail "stop did not hide the window"
wait_for 10 test -n "$(newest_video)" || fail "no file in $videos"
file=$(newest_video)

echo "e2e[$compositor]: what the file holds"
IFS=, read -r width height < <(ffprobe -v error -select_streams v:0 \
    -show_entries stream=width,height -of csv=p=0 "$file")
[ "$width" = $AREA_W ] && [ "$height" = $AREA_H ] || fail "the video is ${width}x$height"
ffprobe -v error -select_streams a:0 -show_entries stream=codec_type -of csv=p=0 "$file" |
    grep -q audio || fail "the video has no sound track"
python3 "$here/video_frames.py" "$file" >"$work/frames.txt"
python3 - "$work/frames.txt" <<'PY' || fail "the frames are wrong: $(cat "$work/frames.txt")"
import sys
frames = [line.split() for line in open(sys.argv[1])]
backgrounds = [f[1] for f in frames]
assert "blue" in backgrounds and "green" in backgrounds, "both colours of the desktop"
assert backgrounds.index("blue") < backgrounds.index("green"), "blue, then green"
assert "yellow" not in backgrounds, "a frame of the pause"
marked = [int(f[2]) > 0 for f in frames]
assert not marked[0] and marked[-1], "the stroke only after it was drawn"
first = marked.index(True)
assert all(marked[first:]), "the stroke stays"
for f in frames[first:]:
    left, top, right, bottom = map(int, f[3:])
    # Drawn from (100, 200) to (400, 200) in the area, 4 px wide: one band, in place, growing
    # while it is drawn.
    assert 90 <= left <= 110 and right <= 410, f"stroke from {left} to {right}"
    assert 193 <= top and bottom <= 207 and bottom - top <= 10, f"stroke rows {top}..{bottom}"
assert int(frames[-1][5]) >= 390, "the whole stroke in the end"
PY

echo "e2e[$compositor]: Record screen, then Quit during the recording"
before=$file
open_menu
pick 3
sleep 5
open_menu
pick 8
for _ in $(seq 100); do kill -0 "$pictavo_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pictavo_pid" 2>/dev/null && fail "Quit did not end the program"
wait "$pictavo_pid" || fail "Quit ended with status $?"
file=$(newest_video)
[ "$file" != "$before" ] || fail "Record screen wrote no file"
IFS=, read -r width height < <(ffprobe -v error -select_streams v:0 \
    -show_entries stream=width,height -of csv=p=0 "$file")
[ "$width" = 1920 ] && [ "$height" = 1080 ] || fail "the full-screen video is ${width}x$height"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")
python3 -c "import sys; assert float(sys.argv[1]) > 0.5" "$duration" ||
    fail "the full-screen video lasts $duration"
if [ "$compositor" = none ]; then
    echo "e2e[$compositor]: SIGTERM during a recording finishes the file, then ends"
    before=$file
    start_pictavo
    wait_for 15 icon_embedded || fail "the tray icon did not embed again"
    open_menu
    pick 3
    sleep 5
    kill -TERM "$pictavo_pid"
    for _ in $(seq 100); do kill -0 "$pictavo_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pictavo_pid" 2>/dev/null && fail "SIGTERM did not end the program"
    wait "$pictavo_pid" || fail "SIGTERM ended with status $?"
    file=$(newest_video)
    [ "$file" != "$before" ] || fail "the recording ended by SIGTERM left no file"
    duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")
    python3 -c "import sys; assert float(sys.argv[1]) > 0.5" "$duration" ||
        fail "the video ended by SIGTERM lasts $duration"
fi
echo "e2e[$compositor]: passed"
