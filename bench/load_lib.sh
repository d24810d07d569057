# What the load benchmarks share: a private home for the program, clean-up of what they start,
# starting a compositor and the program, its tray icon, and the cores a process uses over
# $seconds. Sourced with $pictavo and $seconds set.
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" "$XDG_CONFIG_HOME/pictavo" && chmod 700 "$XDG_RUNTIME_DIR"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"' EXIT
xsetroot -solid "#3366CC"

ticks() { awk '{print $14 + $15}' /proc/"$1"/stat; }
hz=$(getconf CLK_TCK)
tray_icon() { xdotool search --onlyvisible --classname pictavo 2>/dev/null | while read -r w; do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -le 64 ] && [ "$HEIGHT" -le 64 ] && echo "$w"
done | head -n1; }
cores() {
    local pid=$1 before after
    before=$(ticks "$pid")
    sleep "$seconds"
    after=$(ticks "$pid")
    python3 -c "print(f'{($after - $before) / $hz / $seconds:.2f}')"
}

# start_compositor none|picom: sets compositor_pid (empty for none).
start_compositor() {
    compositor_pid=
    if [ "$1" = picom ]; then
        picom --backend xrender >/dev/null 2>&1 &
        compositor_pid=$!
        sleep 1
    fi
}
stop_compositor() {
    [ -z "$compositor_pid" ] || { kill "$compositor_pid"; wait "$compositor_pid" 2>/dev/null || true; }
}
# Starts $pictavo and returns once its tray icon has settled; sets pid.
start_program() {
    "$pictavo" >"$work/pictavo.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    until [ -n "$(tray_icon)" ]; do sleep 0.1; done
    sleep 1
}
