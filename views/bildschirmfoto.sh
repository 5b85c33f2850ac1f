#!/bin/sh
# Writes PNGs of Velorin's camera window on the box scene into a folder (default: screenshots/ in the
# build folder). Usage: views/bildschirmfoto.sh <build folder> [<output folder>]
# The picture comes from Qt's headless "minimal" platform, which saves each window it draws
# when QT_DEBUG_BACKINGSTORE is set.
set -e
build=${1:?usage: bildschirmfoto.sh <build folder> [<output folder>]}
build=$(cd "$build" && pwd)
out=${2:-$build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
TESSARUND_PROFILE="$work/win.ini" TESSARUND_SCREENSHOT_DIR="$out" \
    QT_QPA_PLATFORM=minimal QT_DEBUG_BACKINGSTORE=1 \
    "$build/views/views_tests" --gtest_filter='*Bildschirmfoto*' >"$work/log" 2>&1 ||
    { cat "$work/log"; exit 1; }
ls "$out"
