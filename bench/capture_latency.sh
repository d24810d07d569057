#!/usr/bin/env bash
# Prints how long Ctrl+Shift+S takes to show the capture overlay, at 1920x1080 and at 3840x2160:
# each size gets its own X session (Xvfb, openbox, trayer) and a freshly started Pictavo with an
# empty configuration, so the first capture is the first after start.
#
#   bench/capture_latency.sh PICTAVO CAPTURE_LATENCY [capture_latency options, e.g. --runs 30]
#
# Builds nothing: pass the program and the capture_latency benchmark from a release build.
# CAPTURE_LATENCY_SCREENS picks other sizes (WIDTHxHEIGHTxDEPTH, separated by spaces).
# CAPTURE_LATENCY_PERF=PREFIX records a system-wide perf profile per size to PREFIX.WIDTHxHEIGHT.
# Where Flameshot is installed, `flameshot gui` (its daemon running) is measured the same way in
# a session of its own, after Pictavo at each size; CAPTURE_LATENCY_PEER=0 leaves it out.
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: capture_latency.sh PICTAVO CAPTURE_LATENCY [--runs N] [--pause-ms MS]" >&2
    exit 2
fi
pictavo=$(realpath "$1")
bench=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

if [ "${1:-}" = --inside-peer-session ]; then
    shift
    work=$(mktemp -d)
    trap 'kill "$daemon" 2>/dev/null; wait "$daemon" 2>/dev/null; rm -rf "$work"' EXIT
    export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    flameshot >"$work/flameshot.log" 2>&1 &
    daemon=$!
    sleep 3
    echo "peer: flameshot gui"
    "$bench" --command "flameshot gui >/dev/null 2>&1" "$@"
    exit
fi

if [ "${1:-}" = --inside-session ]; then
    shift
    source "$root/tests/e2e/e2e_lib.sh"
    start_pictavo
    wait_for 30 icon_embedded || fail "the tray icon did not embed"
    # The program finishes starting after its icon shows; let it settle as a user's would.
    sleep 2
    status=0
    if [ -n "${CAPTURE_LATENCY_PERF:-}" ]; then
        # The whole machine: the time may go to the X server or the window manager as well.
        perf record -a -g -F 2000 -o "$CAPTURE_LATENCY_PERF.$(xdpyinfo | awk '/dimensions/ {print $2; exit}')" \
            >/dev/null 2>&1 &
        perf_pid=$!
        sleep 1
    fi
    "$bench" "$@" || status=$?
    if [ -n "${perf_pid:-}" ]; then
        kill -INT "$perf_pid" && wait "$perf_pid" || true
    fi
    kill -0 "$pictavo_pid" || { echo "capture_latency: Pictavo ended"; cat "$work/pictavo.log"; }
    exit $status
fi

status=0
for screen in ${CAPTURE_LATENCY_SCREENS:-1920x1080x24 3840x2160x24}; do
    PICTAVO_TEST_SCREEN=$screen "$root/scripts/with-x-session.sh" \
        "$0" "$pictavo" "$bench" --inside-session "$@" || status=$?
    echo
    if [ "${CAPTURE_LATENCY_PEER:-1}" != 0 ] && command -v flameshot >/dev/null; then
        # Flameshot talks to its daemon over the session bus.
        PICTAVO_TEST_SCREEN=$screen "$root/scripts/with-x-session.sh" dbus-run-session -- \
            "$0" "$pictavo" "$bench" --inside-peer-session "$@" || true
        echo
    fi
done
exit $status
