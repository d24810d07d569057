# What the end-to-end tests share: a private home for the program, clean-up of everything they
# start, waiting for what a user would see, and the program's window and tray icon.
# Sourced by the test scripts with $pictavo set to the program.
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
pids=()
# E2E_KEEP=DIR keeps a copy of the test's files (pictures, log) there to look at after a failure.
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -n "${E2E_KEEP:-}" ] && cp -r "$work" "$E2E_KEEP"; rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e: FAILED: $*"
    [ -s "$work/pictavo.log" ] && { echo "e2e: the program said:"; tail -n 20 "$work/pictavo.log"; }
    exit 1
}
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
# drag_through X,Y X,Y...: the button goes down at the first point and up at the last.
drag_through() {
    local first=$1 point
    shift
    xdotool mousemove "${first%,*}" "${first#*,}" mousedown 1
    for point in "$@"; do
        sleep 0.05
        xdotool mousemove "${point%,*}" "${point#*,}"
    done
    sleep 0.05
    xdotool mouseup 1
}
start_pictavo() {
    "$pictavo" >"$work/pictavo.log" 2>&1 &
    pictavo_pid=$!
    pids+=("$pictavo_pid")
}
# In a sanitizer build, leaks reported at exit would come from the X and font libraries the
# program loads, and change its exit status; the unit suites check our own code for leaks.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
