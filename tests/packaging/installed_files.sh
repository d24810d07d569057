# Checks of an installed Pictavo, shared by the install and the package tests. Sourced with
# $app_id, $version, $recorder_module (the module's path under the prefix), $module_from_program
# (the program's way there from its folder) and $work (a scratch folder) set; check_installed ROOT checks the tree that
# ROOT holds, installed under ROOT/usr, failing through fail().

fail() {
    echo "packaging: FAILED: $*"
    exit 1
}

icon_sizes=(16 22 24 32 48 64 128 256 512)

# The paths, relative to the prefix, that an installation must hold.
installed_paths() {
    echo bin/pictavo
    echo "$recorder_module"
    echo "share/applications/$app_id.desktop"
    echo "share/metainfo/$app_id.metainfo.xml"
    echo share/doc/pictavo/LICENSE
    for size in "${icon_sizes[@]}"; do
        echo "share/icons/hicolor/${size}x$size/apps/$app_id.png"
    done
}

check_installed() {
    local root=$1 prefix=$1/usr path size
    while read -r path; do
        [ -s "$prefix/$path" ] || fail "$path is not installed"
    done < <(installed_paths)
    [ -x "$prefix/bin/pictavo" ] || fail "bin/pictavo is not executable"
    # It answers --version and --help without a display, as a package manager's checks run.
    local said
    said=$(env -u DISPLAY timeout 10 "$prefix/bin/pictavo" --version 2>&1) ||
        fail "pictavo --version exited $?: $said"
    [ "$said" = "pictavo $version" ] || fail "pictavo --version said '$said', not 'pictavo $version'"
    env -u DISPLAY timeout 10 "$prefix/bin/pictavo" --help >"$work/help" 2>&1 ||
        fail "pictavo --help exited $?: $(cat "$work/help")"
    grep -q "^Usage: pictavo" "$work/help" || fail "pictavo --help shows no usage"

    # The program must name itself by the id the desktop entry is installed under, or the
    # desktop cannot match its windows and notifications to the entry.
    strings -el "$prefix/bin/pictavo" >"$work/strings"
    grep -qx "$app_id" "$work/strings" ||
        fail "the program does not carry the desktop file name $app_id"

    # The recorder is a module the program loads when it first records, so that the tray program
    # maps none of the media libraries; the module must be where the program looks and must find
    # every library it needs.
    ldd "$prefix/bin/pictavo" >"$work/ldd" || fail "ldd bin/pictavo: $(cat "$work/ldd")"
    ! grep -E "libav|libpulse|libx26|libyuv" "$work/ldd" ||
        fail "bin/pictavo links the recorder's media libraries"
    [ "$(realpath -m "$prefix/bin/$module_from_program/$(basename "$recorder_module")")" = \
        "$(realpath -m "$prefix/$recorder_module")" ] ||
        fail "the program looks for the recorder in bin/$module_from_program, not $recorder_module"
    grep -qxF "$module_from_program" "$work/strings" ||
        fail "the program does not carry the recorder's folder $module_from_program"
    file -b "$prefix/$recorder_module" | grep -q "^ELF.*shared object" ||
        fail "$recorder_module is not a shared library: $(file -b "$prefix/$recorder_module")"
    ldd "$prefix/$recorder_module" >"$work/ldd" && ! grep -q "not found" "$work/ldd" ||
        fail "the recorder module misses libraries: $(grep "not found" "$work/ldd")"
    grep -q libavcodec "$work/ldd" || fail "the recorder module does not link FFmpeg"

    for size in "${icon_sizes[@]}"; do
        path=share/icons/hicolor/${size}x$size/apps/$app_id.png
        file -b "$prefix/$path" | grep -q "^PNG image data, $size x $size," ||
            fail "$path is not a $size × $size PNG: $(file -b "$prefix/$path")"
    done

    local desktop=$prefix/share/applications/$app_id.desktop
    desktop-file-validate "$desktop" >"$work/validate.log" 2>&1 ||
        fail "desktop-file-validate: $(cat "$work/validate.log")"
    grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
    grep -qx "Exec=pictavo" "$desktop" || fail "the desktop entry starts something else"
    grep -q "^Actions=" "$desktop" || fail "the desktop entry has no actions"
    for word in capture record-area record-screen; do
        grep -qx "Exec=pictavo $word" "$desktop" || fail "no desktop action runs pictavo $word"
    done

    local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
    appstreamcli validate --no-net "$metainfo" >"$work/validate.log" 2>&1 ||
        fail "appstreamcli validate: $(cat "$work/validate.log")"
    # The component, its launcher and its icons must agree as the installed tree holds them.
    appstreamcli validate-tree --no-net "$root" >"$work/validate.log" 2>&1 ||
        fail "appstreamcli validate-tree: $(cat "$work/validate.log")"
    python3 - "$metainfo" "$app_id" "$version" "$prefix/share/pictavo/screenshots" <<'PY' ||
import os, sys, xml.etree.ElementTree as ET
path, app_id, version, shots = sys.argv[1:]
root = ET.parse(path).getroot()
assert root.findtext("id") == app_id, root.findtext("id")
assert root.findtext("launchable") == app_id + ".desktop", root.findtext("launchable")
assert root.findtext("provides/binary") == "pictavo"
newest = root.find("releases/release").get("version")
assert newest == version, f"the newest release is {newest}, the project is {version}"
images = [i.text.strip() for i in root.iter("image")]
assert images, "no screenshot"
for url in images:
    name = os.path.join(shots, url.rsplit("/", 1)[-1])
    assert os.path.isfile(name), f"{url} is not installed as {name}"
    with open(name, "rb") as f:
        assert f.read(8) == b"\x89PNG\r\n\x1a\n", f"{name} is not a PNG"
PY
        fail "the AppStream component does not match what is installed"
}
