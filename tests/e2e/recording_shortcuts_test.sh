#!/usr/bin/env bash
# The recording shortcuts as a new user meets them: Ctrl+Alt+R records the whole screen with
# nothing of Pictavo on it, Ctrl+Alt+P pauses and resumes, Ctrl+Alt+R stops; the file is the
# whole 1920 x 1080 screen in H.264 with sound, and the paused stretch is not in it. Then Alt+X
# opens the quick overlay, its "Record area" tile leads to a drag and "Record", and a left click
# on the tray icon stops the recording. Last, stored settings change the next file: 60 frames a
# second, and the chosen microphone (the test sound server's 1 kHz tone) is what it hears.
set -euo pipefail
pictavo=$1
probe=$2
here=$(dirname "$0")
[ -n "${DISPLAY:-}" ] || { echo "e2e: needs an X session (run under scripts/with-x-session.sh)"; exit 1; }
[ -n "${PULSE_SERVER:-}" ] || { echo "e2e: needs a sound server (scripts/with-pulse-session.sh)"; exit 1; }
source "$here/e2e_lib.sh"
export HOME=$work/home
mkdir -p "$HOME"
videos=$HOME/Videos/Pictavo
settings=$XDG_CONFIG_HOME/pictavo/settings.json

# The desktop: a patch below the tray whose colour the test sets.
echo "#3366CC" >"$work/colour"
"$probe" fill 0 100 1920 980 "$work/colour" &
pids+=($!)
sleep 1
newest_video() { ls -t "$videos"/*.mp4 2>/dev/null | head -n1; }
# stream FILE ENTRY: one entry of the video stream, as ffprobe reads it.
stream() {
    ffprobe -v error -select_streams v:0 -show_entries "stream=$2" -of csv=p=0 "$1"
}
# Waits for a new file, complete enough for ffprobe to read.
finished_video_after() {
    local file
    file=$(newest_video)
    [ -n "$file" ] && [ "$file" != "$1" ] && stream "$file" width >/dev/null
}
# colours FILE: the desktop's colour in each tenth of a second, from a corner of the patch.
colours() {
    ffmpeg -v error -y -i "$1" -vf "crop=64:64:200:300" -an "$work/corner.mp4"
    python3 "$here/video_frames.py" "$work/corner.mp4" | awk '{print $2}'
}

start_pictavo
wait_for 15 icon_embedded || fail "the tray icon did not embed"

echo "e2e: Ctrl+Alt+R, a pause with Ctrl+Alt+P, Ctrl+Alt+R again"
xdotool key ctrl+alt+r
sleep 2
window_hidden || fail "a window showed during a recording with nothing on screen"
xdotool key ctrl+alt+p
sleep 0.5
echo "#EECC22" >"$work/colour"
sleep 1.5
echo "#22AA44" >"$work/colour"
sleep 0.5
xdotool key ctrl+alt+p
sleep 2
window_hidden || fail "a window showed while recording"
xdotool key ctrl+alt+r
wait_for 10 finished_video_after "" || fail "no file in $videos after the stop shortcut"
file=$(newest_video)
[ "$(stream "$file" width,height)" = 1920,1080 ] ||
    fail "the video is $(stream "$file" width,height)"
[ "$(stream "$file" codec_name)" = h264 ] || fail "the video is $(stream "$file" codec_name)"
ffprobe -v error -select_streams a:0 -show_entries stream=codec_type -of csv=p=0 "$file" |
    grep -q audio || fail "the video has no sound track"
colours "$file" >"$work/colours.txt"
grep -q blue "$work/colours.txt" && grep -q green "$work/colours.txt" ||
    fail "the desktop's colours are missing: $(sort "$work/colours.txt" | uniq -c)"
grep -q yellow "$work/colours.txt" && fail "the paused stretch was recorded"

echo "e2e: Alt+X, the Record area tile, a drag, Record, a click on the tray icon"
before=$file
xdotool key alt+x
sleep 1.5
"$probe" grab "$work/now.png"
# The "Record screen" tile's red dot; "Record area" is the next tile, 128 px on.
dot=$("$probe" find "$work/now.png" "#E5484D" 640 150 1280 600) ||
    fail "the quick overlay shows no Record screen tile"
xdotool mousemove $((${dot% *} + 128)) ${dot#* } click 1
sleep 1.5
xdotool mousemove 400 300
drag_through 400,300 410,300 600,450 1000,700
sleep 0.5
"$probe" grab "$work/now.png"
record=$("$probe" find "$work/now.png" "#E5484D" 462 710 938 762) ||
    fail "no Record button on the setup bar"
xdotool mousemove ${record% *} ${record#* } click 1
sleep 5.5
xdotool mousemove --window "$(tray_icon)" 5 5 click 1
wait_for 10 finished_video_after "$before" || fail "the tray icon's click left no file"
file=$(newest_video)
[ "$(stream "$file" width,height)" = 600,400 ] ||
    fail "the area's video is $(stream "$file" width,height)"
wait_for 5 window_hidden || fail "the window stayed after the stop"

echo "e2e: stored settings: 60 fps, the test microphone alone"
before=$file
kill "$pictavo_pid"
wait "$pictavo_pid" || true
python3 - "$settings" <<'PY'
import json, sys
path = sys.argv[1]
try:
    settings = json.load(open(path))
except FileNotFoundError:
    settings = {}
recording = settings.setdefault("recording", {})
recording.update(fps=60, systemAudio=False, microphone=True,
                 microphoneDevice="pictavo_test_microphone")
json.dump(settings, open(path, "w"))
PY
start_pictavo
wait_for 15 icon_embedded || fail "the tray icon did not embed again"
xdotool key ctrl+alt+r
sleep 3
xdotool key ctrl+alt+r
wait_for 10 finished_video_after "$before" || fail "no file with the stored settings"
file=$(newest_video)
[ "$(stream "$file" r_frame_rate)" = 60/1 ] || fail "the video has $(stream "$file" r_frame_rate) fps"
volume=$(ffmpeg -v info -i "$file" -map 0:a -af volumedetect -f null - 2>&1 |
    sed -n 's/.*mean_volume: \(-\?[0-9.]*\) dB/\1/p')
python3 -c "import sys; assert float(sys.argv[1]) > -30" "${volume:--100}" ||
    fail "the microphone's tone is not in the file (mean volume ${volume:-none} dB)"
echo "e2e: passed"
