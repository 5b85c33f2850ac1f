#!/bin/sh
# Shows the material editor with the standard library, its preview in the bitmap viewer and
# the mapping parameter dialog on an X display, and photographs each with ImageMagick.
# Usage: editors/vorfuehrung.sh <build folder> <display> [<output folder>]
set -e
build=${1:?usage: vorfuehrung.sh <build folder> <display> [<output folder>]}
build=$(cd "$build" && pwd)
anzeige=${2:?usage: vorfuehrung.sh <build folder> <display> [<output folder>]}
out=${3:-$build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
quelle=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/log"
DISPLAY=$anzeige QT_QPA_PLATFORM=xcb TESSARUND_SOURCE_DIR="$quelle" TESSARUND_VORFUEHRUNG=6 \
    TESSARUND_VIEWER="$build/bin/dolbana" TESSARUND_PROFILE="$work/win.ini" \
    "$build/editors/editors_tests" --gtest_filter='Vorfuehrung.*' >"$log" 2>&1 &
for bild in bibliothek preview mapping; do
    i=0
    until grep -q "VORFUEHRUNG $bild" "$log"; do
        i=$((i + 1))
        [ $i -lt 150 ] || { cat "$log"; exit 1; }
        sleep 0.2
    done
    sleep 3
    DISPLAY=$anzeige import -window root "$out/materialeditor_$bild.png"
done
wait
ls "$out"
