#!/usr/bin/env bash
# Sets up, builds and starts Pictavo in the current X session.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ -z "${DISPLAY:-}" ]; then
    echo "pictavo: no X display to show on (DISPLAY is not set): start it from a desktop session." >&2
    exit 1
fi
exec "$root/build/host/pictavo" "$@"
