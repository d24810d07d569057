#!/usr/bin/env bash
# `cmake --install` of the tree under test puts the program, its desktop entry, icons, AppStream
# component and licence where a desktop looks for them, and each passes its validator.
# install_test.sh BUILD_DIR APP_ID VERSION RECORDER_MODULE MODULE_FROM_PROGRAM
set -euo pipefail
build=$1 app_id=$2 version=$3 recorder_module=$4 module_from_program=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/installed_files.sh"

cmake --install "$build" --prefix "$work/root/usr" >"$work/install.log" 2>&1 ||
    fail "cmake --install: $(tail -n 20 "$work/install.log")"
check_installed "$work/root"
echo "packaging: installed tree passed"
