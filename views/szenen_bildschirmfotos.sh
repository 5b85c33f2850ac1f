#!/bin/sh
# Writes PNG pictures of the light and camera handles and the scene dialogs into a folder (default: screenshots/ in the build
# folder), taken on the X display named by DISPLAY (an Xvfb server will do).
# Usage: DISPLAY=:NN views/szenen_bildschirmfotos.sh <build folder> [<output folder>]
set -e
build=${1:?usage: bildschirmfotos.sh <build folder> [<output folder>]}
build=$(cd "$build" && pwd)
out=${2:-$build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
TESSARUND_PROFILE="$work/win.ini" TESSARUND_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb \
    "$build/views/views_tests" --gtest_filter='SzenenBildschirmfotos.*' \
    >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
ls "$out"
