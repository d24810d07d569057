#!/usr/bin/env bash
# Builds Pictavo for release and makes its Debian package: package.sh [outdir] (default: dist/).
# Prints the path of the .deb, which `sudo apt install ./pictavo_*.deb` installs.
# The release tree is build-rel/ (PICTAVO_PACKAGE_BUILD_DIR changes it), kept between runs so
# that packaging again rebuilds only what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/dist}
build=${PICTAVO_PACKAGE_BUILD_DIR:-$root/build-rel}
"$root/scripts/setup.sh" >&2
# Progress goes to stderr: stdout is the package's path alone.
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DPICTAVO_TESTS=OFF >&2

mkdir -p "$out"
out=$(cd "$out" && pwd)
staging=$build/cpack
rm -rf "$staging"
(cd "$build" && cpack -G DEB -B "$staging") >&2
debs=("$staging"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || {
    echo "package: cpack made no single .deb in $staging" >&2
    exit 1
}
mv -f "${debs[0]}" "$out/"
rm -rf "$staging"
echo "$out/$(basename "${debs[0]}")"
