#!/usr/bin/env bash
# A scripted run of Velorin on a real X server with a window manager (Xvfb, twm, xdotool):
# it types a file name with "_" and an umlaut into the file dialog, opens the scene, walks the
# menus by keyboard, shows the about box and closes the program with Alt+F4. It exits 0 when
# Velorin ends normally and has written its profile.
#
# Usage: scripts/desktop_run.sh [<build folder>] [<screenshot folder>]
# (default build/; with a screenshot folder each step leaves a PNG there, via ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
shots=${2:-}
velorin="$build/bin/velorin"
for tool in Xvfb twm xdotool; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ -x "$velorin" ] || { echo "not built: $velorin" >&2; exit 2; }
if [ -n "$shots" ]; then
    command -v import >/dev/null || { echo "missing: import (ImageMagick)" >&2; exit 2; }
    mkdir -p "$shots"
    shots=$(cd "$shots" && pwd)
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "desktop run: $*" >&2
    exit 1
}

# The X server on a free display (or on display $XDISPLAY when set), and twm with the
# server's built-in font.
if [ -n "${XDISPLAY:-}" ]; then
    Xvfb ":$XDISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    echo "$XDISPLAY" >"$work/display"
    sleep 1
else
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
fi
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
cat >"$work/twmrc" <<'EOF'
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
RandomPlacement
UsePPosition "on"
DecorateTransients
NoGrabServer
EOF
twm -f "$work/twmrc" >"$work/twm.log" 2>&1 &
pids+=($!)
sleep 1

# A scene whose name needs "_" and an umlaut, in a folder of its own, and a fresh profile.
mkdir "$work/szenen"
cp data/demo_kisten.szn "$work/szenen/demo_kästen.szn"
export TESSARUND_PROFILE="$work/win.ini"
(cd "$work/szenen" && exec "$velorin") >"$work/velorin.log" 2>&1 &
velorin_pid=$!
pids+=($velorin_pid)

shot() { [ -z "$shots" ] || import -window root "$shots/$1.png"; }
# twm gives the keyboard to the window under the pointer: the pointer goes to the window.
focus() {
    local w
    w=$(xdotool search --sync --limit 1 --name "$1") || fail "no window \"$1\""
    eval "$(xdotool getwindowgeometry --shell "$w")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool windowfocus "$w" 2>/dev/null || true
    sleep 0.5
}
keys() {
    xdotool key --delay 150 "$@"
    sleep 0.5
}

focus "^Velorin$"
# File > Open by keyboard: Alt+D, then the second item.
keys alt+d
shot menu_datei
keys Down Return
focus "Datei öffnen"
xdotool type --delay 60 "demo_kästen.szn"
sleep 0.5
shot datei_dialog
keys Return
sleep 1
focus "^Velorin"
title=$(xdotool getwindowname "$(xdotool search --limit 1 --name '^Velorin')")
case "$title" in
*demo_kästen.szn*) ;;
*) fail "the scene did not open (caption \"$title\")" ;;
esac
shot rahmen_mit_szene
# Menus by keyboard: open, move right and left, close again.
keys alt+d Right Right Left Escape Escape
# The about box from the keyboard, closed with Return.
keys alt+i Return
focus "Über Velorin"
shot ueber
keys Return
focus "^Velorin"
keys alt+F4

for _ in $(seq 100); do kill -0 "$velorin_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$velorin_pid" 2>/dev/null && fail "Velorin did not end after Alt+F4"
status=0
wait "$velorin_pid" || status=$?
[ "$status" -eq 0 ] || fail "Velorin ended with status $status: $(cat "$work/velorin.log")"
grep -q '^\[Tessarund\]' "$TESSARUND_PROFILE" 2>/dev/null || fail "the profile was not written"
echo "desktop run: ok (caption \"$title\")"
