#!/usr/bin/env bash
# Runs a command inside a private X session like a user's desktop: Xvfb, the openbox window
# manager and a tray host (trayer). The session ends with the command.
# PICTAVO_TEST_SCREEN sets the screen as WIDTHxHEIGHTxDEPTH (1920x1080x24 when unset).
# PICTAVO_TEST_MONITORS lays out several monitors instead, as RandR monitors on one root:
# "1280x1024+0+56,1920x1080+1280+0" (the first is the primary; the root is their bounding box).
# PICTAVO_TEST_WM chooses the window manager: openbox (when unset) or xfwm4.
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

screen=${PICTAVO_TEST_SCREEN:-1920x1080x24}
monitors=()
if [ -n "${PICTAVO_TEST_MONITORS:-}" ]; then
    IFS=, read -r -a monitors <<<"$PICTAVO_TEST_MONITORS"
    width=0
    height=0
    for monitor in "${monitors[@]}"; do
        [[ $monitor =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] ||
            { echo "with-x-session.sh: bad monitor '$monitor'" >&2; exit 2; }
        right=$((BASH_REMATCH[1] + BASH_REMATCH[3]))
        bottom=$((BASH_REMATCH[2] + BASH_REMATCH[4]))
        ((right > width)) && width=$right
        ((bottom > height)) && height=$bottom
    done
    screen=${width}x${height}x24
fi

exec 3>"$workdir/display"
# -noreset: RandR monitors are server state, lost if the server resets between clients.
Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp +extension XFIXES \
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

for ((i = 0; i < ${#monitors[@]}; i++)); do
    [[ ${monitors[i]} =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]}
    # The first monitor takes the root's only output, so it is the primary one.
    output=none
    ((i == 0)) && output=$(xrandr | awk '/ connected/ {print $1; exit}')
    xrandr --setmonitor "monitor$i" "$w/$((w / 4))x$h/$((h / 4))+${BASH_REMATCH[3]}+${BASH_REMATCH[4]}" \
        "$output" >/dev/null
done

case ${PICTAVO_TEST_WM:-openbox} in
openbox) openbox --sm-disable >"$workdir/wm.log" 2>&1 & ;;
xfwm4)
    # With focus-stealing prevention on, as desktops that care about it run: a window only gets
    # the focus with the time of the user's key press or click. Its settings live in xfconf.
    channels=$workdir/xfwm4-config/xfce4/xfconf/xfce-perchannel-xml
    mkdir -p "$channels"
    cat >"$channels/xfwm4.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <property name="prevent_focus_stealing" type="bool" value="true"/>
  </property>
</channel>
XML
    XDG_CONFIG_HOME=$workdir/xfwm4-config dbus-run-session -- \
        xfwm4 --compositor=off --sm-client-disable >"$workdir/wm.log" 2>&1 &
    ;;
*) echo "with-x-session.sh: unknown window manager '$PICTAVO_TEST_WM'" >&2; exit 2 ;;
esac
pids+=($!)
trayer --edge top --align right --widthtype request --height 24 --transparent false \
    >"$workdir/trayer.log" 2>&1 &
pids+=($!)
# The window manager and the tray host must be up before the program looks for them.
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" &&
        xdotool search --classname trayer >/dev/null 2>&1 && break
    sleep 0.05
done
sleep 0.3

"$@"
