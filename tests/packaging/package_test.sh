#!/usr/bin/env bash
# scripts/package.sh makes a Debian package whose dependencies name the Qt 6 libraries, which
# holds the installed files, and whose program runs once unpacked (check_installed asks it for
# its version).
# package_test.sh APP_ID VERSION RECORDER_MODULE MODULE_FROM_PROGRAM
set -euo pipefail
app_id=$1 version=$2 recorder_module=$3 module_from_program=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/installed_files.sh"

start=$SECONDS
"$root/scripts/package.sh" "$work/out" >"$work/package.out" 2>"$work/package.log" ||
    fail "package.sh: $(tail -n 30 "$work/package.log")"
deb=$(tail -n1 "$work/package.out")
echo "packaging: package.sh took $((SECONDS - start)) s and made $deb"
[ "$(dirname "$deb")" = "$work/out" ] && [ -f "$deb" ] || fail "package.sh printed '$deb'"
[ "$(basename "$deb")" = "pictavo_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "the package is named $(basename "$deb")"

dpkg-deb -I "$deb" >"$work/info"
field() { sed -n "s/^ $1: //p" "$work/info"; }
[ "$(field Package)" = pictavo ] || fail "the package is called $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the package's version is $(field Version)"
[ "$(field Section)" = graphics ] || fail "the package's section is $(field Section)"
# dpkg-shlibdeps found the Qt libraries the program links.
depends=$(field Depends | tr ',' '\n')
for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libqt6network6; do
    grep -q "^ *$library\b" <<<"$depends" || fail "Depends does not name $library: $(field Depends)"
done

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
while read -r path; do
    grep -qx "./usr/$path" "$work/contents" || fail "the package does not hold /usr/$path"
done < <(installed_paths)

dpkg-deb -x "$deb" "$work/root"
check_installed "$work/root"

echo "packaging: package passed"
