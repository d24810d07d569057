#!/usr/bin/env bash
# Runs a command inside a private X session like a user's desktop: Xvfb, the openbox window
# manager and a tray host (trayer). The session ends with the command.
# PICTAVO_TEST_SCREEN sets the screen as WIDTHxHEIGHTxDEPTH (1920x1080x24 when unset).
set -euo pipefail
if [ $# -eq 0 ]; then
    echo "usage: with-x-session.sh command [args...]" >&2
    exit 2
fi

workdir=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

exec 3>"$workdir/display"
Xvfb -displayfd 3 -screen 0 "${PICTAVO_TEST_SCREEN:-1920x1080x24}" -nolisten tcp +extension XFIXES \
    >"$workdir/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$workdir/display" ] && break
    sleep 0.05
done
display=":$(head -n1 "$workdir/display")"
[ "$display" != ":" ] || { cat "$workdir/xvfb.log" >&2; exit 1; }
export DISPLAY=$display
unset WAYLAND_DISPLAY

openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype request --height 24 --transparent false \
    >"$workdir/trayer.log" 2>&1 &
pids+=($!)
# The window manager and the tray host must be up before the program looks for them.
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 &&
        xdotool search --classname trayer >/dev/null 2>&1 && break
    sleep 0.05
done
sleep 0.3

"$@"
