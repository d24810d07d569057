#!/usr/bin/env bash
# Runs a command with a private PulseAudio daemon, so sound tests meet a real server without
# touching the user's: a null sink "pictavo_test_speaker" as the default output and a
# microphone "pictavo_test_microphone" that plays a steady 1 kHz tone. PULSE_SERVER points the
# command at it. Works as root and without a session bus; nests inside with-x-session.sh.
set -euo pipefail
if [ $# -eq 0 ]; then
    echo "usage: with-pulse-session.sh command [args...]" >&2
    exit 2
fi

workdir=$(mktemp -d)
daemon=
cleanup() {
    if [ -n "$daemon" ]; then
        kill "$daemon" 2>/dev/null || true
        wait "$daemon" 2>/dev/null || true
    fi
    rm -rf "$workdir"
}
trap cleanup EXIT

socket=$workdir/native
cat >"$workdir/session.pa" <<EOF
load-module module-native-protocol-unix socket=$socket auth-anonymous=1
load-module module-null-sink sink_name=pictavo_test_speaker rate=48000 sink_properties=device.description=Pictavo-Test-Speaker
load-module module-sine-source source_name=pictavo_test_microphone rate=48000 frequency=1000
set-default-sink pictavo_test_speaker
set-default-source pictavo_test_microphone
EOF

# The daemon gets its own home and runtime folders, so it neither reads the user's settings nor
# looks for a session bus; as root it needs --system=false to run as an ordinary daemon.
mkdir -p "$workdir/home" "$workdir/runtime"
env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u PULSE_SERVER \
    HOME="$workdir/home" XDG_RUNTIME_DIR="$workdir/runtime" XDG_CONFIG_HOME="$workdir/home" \
    PULSE_RUNTIME_PATH="$workdir/runtime" PULSE_STATE_PATH="$workdir/home" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --system=false --disallow-exit \
    --use-pid-file=no --disable-shm=no --log-target=stderr -F "$workdir/session.pa" \
    >"$workdir/pulseaudio.log" 2>&1 &
daemon=$!

export PULSE_SERVER=unix:$socket
for _ in $(seq 200); do
    pactl info >/dev/null 2>&1 && break
    if ! kill -0 "$daemon" 2>/dev/null; then
        cat "$workdir/pulseaudio.log" >&2
        exit 1
    fi
    sleep 0.05
done
if ! pactl info >/dev/null 2>&1; then
    echo "with-pulse-session.sh: the sound server did not answer" >&2
    cat "$workdir/pulseaudio.log" >&2
    exit 1
fi

# Not exec: the trap must stop the daemon when the command ends, whatever its result.
"$@"
