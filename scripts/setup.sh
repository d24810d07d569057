#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Pictavo needs. Safe to run
# again: when everything is there it only checks and returns.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config ccache clang libclang-rt-14-dev clang-format
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    nlohmann-json3-dev libxkbcommon-dev libxkbcommon-x11-dev libxcb1-dev xkb-data
    libxcb-shm0-dev libxcb-xfixes0-dev libxcb-xtest0-dev libxcb-randr0-dev
    libdeflate-dev
    # the recorder: encoders and muxer, colour conversion, blending, sound
    libavformat-dev libavcodec-dev libavutil-dev libyuv-dev libpixman-1-dev libpulse-dev
    libxcb-shape0-dev libxcb-damage0-dev
    # the Debian package (cpack, dpkg-shlibdeps) and the checks of what is installed
    dpkg-dev file binutils desktop-file-utils appstream
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # a real X session for the end-to-end tests
    xvfb xauth openbox xfwm4 trayer xdotool xclip x11-utils x11-xserver-utils wmctrl dbus-daemon
    # compositing managers: one that claims the compositor selection, one that does not
    picom xcompmgr
    # a private sound server and the tools that check what the recorder wrote
    pulseaudio pulseaudio-utils ffmpeg
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
