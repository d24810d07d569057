#!/usr/bin/env bash
# The command line as a desktop's own key binding uses it: --version and --help without a
# display, misuse with status 2, `pictavo capture` starting Pictavo and showing the overlay, the
# running program taking actions from later launches, even from a console without a display
# (and refusing with a reason), and
# `pictavo quit` ending it with status 0.
# command_line_test.sh PROGRAM VERSION
set -euo pipefail
pictavo=$1
version=$2
[ -n "${DISPLAY:-}" ] || { echo "e2e: needs an X session (run under scripts/with-x-session.sh)"; exit 1; }
source "$(dirname "$0")/e2e_lib.sh"

# run_pictavo ARGS...: runs a launch to its end; its status in $status, its output in
# $work/out and $work/err.
run_pictavo() {
    status=0
    timeout 60 "$pictavo" "$@" >"$work/out" 2>"$work/err" || status=$?
}
expect_refusal() {
    local reason=$1
    shift
    run_pictavo "$@"
    [ "$status" = 1 ] || fail "pictavo $* exited $status, not 1 ($(cat "$work/err"))"
    [ "$(cat "$work/err")" = "pictavo: $reason" ] ||
        fail "pictavo $* said '$(cat "$work/err")', not 'pictavo: $reason'"
}
overlay_shown() {
    local w
    w=$(main_window)
    [ -n "$w" ] && [ "$(size_of "$w")" = "$(xdotool getdisplaygeometry | tr ' ' x)" ]
}

echo "e2e: --version and --help need no display"
status=0
env -u DISPLAY "$pictavo" --version >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] || fail "--version without a display exited $status: $(cat "$work/err")"
[ "$(cat "$work/out")" = "pictavo $version" ] || fail "--version said '$(cat "$work/out")'"
env -u DISPLAY "$pictavo" --help >"$work/out" 2>&1 || fail "--help without a display exited $?"
for word in capture record-area record-screen stop quick quit; do
    grep -q "^  $word " "$work/out" || fail "--help does not list $word"
done

echo "e2e: unknown words and extra arguments are misuse"
for words in "shoot" "capture now" "--frobnicate"; do
    status=0
    # shellcheck disable=SC2086
    env -u DISPLAY "$pictavo" $words >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = 2 ] || fail "pictavo $words exited $status, not 2"
    [ ! -s "$work/out" ] || fail "pictavo $words wrote to stdout"
    grep -q "^Usage: pictavo" "$work/err" || fail "pictavo $words did not show the usage"
done

echo "e2e: with nothing running, stop and quit say so"
expect_refusal "Pictavo is not running" stop
expect_refusal "Pictavo is not running" quit

echo "e2e: pictavo capture starts Pictavo and shows the overlay"
"$pictavo" capture >"$work/pictavo.log" 2>&1 &
pictavo_pid=$!
pids+=("$pictavo_pid")
wait_for 30 overlay_shown || fail "pictavo capture did not show the overlay"
kill -0 "$pictavo_pid" || fail "the program ended"
expect_refusal "a capture is already open" capture
xdotool key Escape
wait_for 5 window_hidden || fail "Escape did not close the overlay"

echo "e2e: a later pictavo capture is done by the running program"
run_pictavo capture
[ "$status" = 0 ] || fail "pictavo capture exited $status: $(cat "$work/err")"
wait_for 10 overlay_shown || fail "the handed-over capture did not show the overlay"
xdotool key Escape
wait_for 5 window_hidden || fail "Escape did not close the second overlay"

echo "e2e: stop with nothing recording is refused"
expect_refusal "nothing is being recorded" stop

echo "e2e: a console without a display still reaches the running program"
status=0
env -u DISPLAY timeout 60 "$pictavo" stop >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] && [ "$(cat "$work/err")" = "pictavo: nothing is being recorded" ] ||
    fail "pictavo stop without a display exited $status: $(cat "$work/err")"

echo "e2e: pictavo quit ends the running program with status 0"
run_pictavo quit
[ "$status" = 0 ] || fail "pictavo quit exited $status: $(cat "$work/err")"
# The launch returns once the program has gone.
gone() { ! kill -0 "$pictavo_pid" 2>/dev/null; }
wait_for 5 gone || fail "pictavo quit did not end the program"
pictavo_status=0
wait "$pictavo_pid" || pictavo_status=$?
[ "$pictavo_status" = 0 ] || fail "the program ended with status $pictavo_status"
expect_refusal "Pictavo is not running" stop
echo "e2e: passed"
