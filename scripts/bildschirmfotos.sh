#!/bin/sh
# Writes PNGs of windows and dialogs into a folder (default: screenshots/ in the build folder).
# Usage: scripts/bildschirmfotos.sh <build folder> <set> [<output folder>]
#   dialogs     the dialog kit's dialogs
#   shell       Velorin's frame without a document
#   views       Velorin's camera window on the box scene
#   generators  the generator dialogs, on the X display named by DISPLAY (Xvfb will do)
#   szenen      the light and camera handles and the scene dialogs, on DISPLAY too
# The others come from Qt's headless "minimal" platform, which saves each window it draws when
# QT_DEBUG_BACKINGSTORE is set.
set -e
usage="usage: bildschirmfotos.sh <build folder> <set> [<output folder>]"
build=${1:?$usage}
satz=${2:?$usage}
build=$(cd "$build" && pwd)
plattform="QT_QPA_PLATFORM=minimal QT_DEBUG_BACKINGSTORE=1"
case "$satz" in
    dialogs) programm=dialogs/dialogs_tests filter='Bildschirmfotos.*' ;;
    shell) programm=shell/shell_tests filter='Bildschirmfoto.*' ;;
    views) programm=views/views_tests filter='*Bildschirmfoto*' ;;
    generators) programm=generators/generators_tests filter='GeneratorBildschirmfotos.*'
        plattform="QT_QPA_PLATFORM=xcb" ;;
    szenen) programm=views/views_tests filter='SzenenBildschirmfotos.*'
        plattform="QT_QPA_PLATFORM=xcb" ;;
    *) echo "$usage" >&2; exit 2 ;;
esac
out=${3:-$build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
env TESSARUND_PROFILE="$work/win.ini" TESSARUND_SCREENSHOT_DIR="$out" $plattform \
    "$build/$programm" --gtest_filter="$filter" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
ls "$out"
