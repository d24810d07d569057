#!/usr/bin/env bash
# A new user changes the capture shortcut: with a recorder present, the tray's "Preferences…"
# opens the full settings window. A click on the capture shortcut's Record link on its first page
# and Ctrl+Alt+K record the new shortcut into the window's draft, which stays unsaved until the
# Save button stores it; then the new shortcut is held and the old one let go. While the recorder
# listens the program lets go of its own shortcut, so that the one in use can be recorded too, and
# Save leads back to home at home's own size.
set -euo pipefail
pictavo=$1
probe=$2
[ -n "${DISPLAY:-}" ] || { echo "e2e: needs an X session (run under scripts/with-x-session.sh)"; exit 1; }

source "$(dirname "$0")/e2e_lib.sh"
S=39 K=45 CTRL_SHIFT=5 CTRL_ALT=12
settings=$XDG_CONFIG_HOME/pictavo/settings.json

start_pictavo
wait_for 15 icon_embedded || fail "the tray icon did not embed"
held=0
"$probe" try $S $CTRL_SHIFT || held=$?
[ $held -eq 3 ] || fail "Ctrl+Shift+S is not held at start (probe answered $held)"

echo "e2e: Preferences… opens the 720 × 640 settings window"
open_menu
pick 5
wait_for 5 window_shown || fail "Preferences… did not show the window"
window=$(main_window)
[ "$(size_of "$window")" = 720x640 ] || fail "the settings window is $(size_of "$window")"
# Clicks go to points of the window's own area (mousemove --window), counted from its top left
# for what stacks down the page and from its right edge for what the layouts push to the right.
eval "$(xdotool getwindowgeometry --shell "$window")"
# The General page stacks the theme row, then the hotkey card: five presets, a divider and the
# custom row, whose middle is 437 px down; its Record link ends 10 px inside the card, whose edge
# is 28 px from the window's right.
RECORD_X=$((WIDTH - 72)) RECORD_Y=437
# Save is the pill at the right end of the 48-px top bar, inside a 6-px gap and the 51 px kept for
# its shadow; the room kept above it (37 px) leaves only its top inside the bar.
SAVE_X=$((WIDTH - 89)) SAVE_Y=42

echo "e2e: while the recorder listens, Ctrl+Shift+S is let go so it can be recorded"
sleep 0.5
xdotool mousemove --window "$window" $RECORD_X $RECORD_Y click 1
wait_for 5 "$probe" try $S $CTRL_SHIFT || fail "Ctrl+Shift+S is still held while recording a shortcut"
xdotool key Escape
held=0
wait_for 5 bash -c "! \"$probe\" try $S $CTRL_SHIFT" || held=1
[ $held -eq 0 ] || fail "Ctrl+Shift+S is not held again after the recorder closed"
[ "$(size_of "$(main_window)")" = 720x640 ] || fail "the recorder left the window $(size_of "$(main_window)")"

echo "e2e: a click on the capture shortcut's Record link, then Ctrl+Alt+K"
xdotool mousemove --window "$window" $RECORD_X $RECORD_Y click 1
sleep 0.8
# The modifiers stay down while K goes down and up, as a person's fingers would.
xdotool keydown Control_L Alt_L
sleep 0.2
xdotool key k
sleep 0.3
xdotool keyup Alt_L Control_L

echo "e2e: the new shortcut waits in the draft until Save"
sleep 1
! grep -qs '"custom"' "$settings" || fail "the shortcut was saved before Save: $(cat "$settings")"
xdotool mousemove --window "$window" $SAVE_X $SAVE_Y click 1
wait_for 5 test -e "$settings" || fail "Save stored nothing"
# Save leads back to home, which opens at its own size, not squeezed into the settings window's.
home_size() { [ "$(size_of "$(main_window)")" = 480x460 ]; }
wait_for 5 home_size || fail "home after Save is $(size_of "$(main_window)")"
wait_for 5 grep -q '"custom"' "$settings" || fail "the shortcut was not saved: $(cat "$settings")"
python3 - "$settings" <<'PY' || fail "settings.json does not hold Ctrl+Alt+K: $(cat "$settings")"
import json, sys
s = json.load(open(sys.argv[1]))
assert s["hotKeyPresetId"] == "custom", s
assert s["customHotKeyUsage"] == 0x7000E, s
assert s["customHotKeyModifiers"] == ["control", "alt"], s
PY

echo "e2e: Ctrl+Alt+K is held now and Ctrl+Shift+S is free"
wait_for 5 bash -c "! \"$probe\" try $K $CTRL_ALT" || fail "Ctrl+Alt+K is not held after saving"
"$probe" try $S $CTRL_SHIFT || fail "Ctrl+Shift+S is still held after the change"

echo "e2e: Ctrl+Alt+K starts a capture"
xdotool key ctrl+alt+k
# Overlay mode may give the window a new X id.
covers_screen() { local w; w=$(main_window); [ -n "$w" ] && [ "$(size_of "$w")" = 1920x1080 ]; }
wait_for 5 covers_screen || fail "Ctrl+Alt+K did not cover the screen"
xdotool key Escape
echo "e2e: passed"
