#!/usr/bin/env bash
# ./run.sh [velorin|quastrel|dolbana] [args...]: installs what is missing, builds and starts
# the program (Velorin when none is named).
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")"
source scripts/deps.sh
program=${1:-velorin}
[ $# -gt 0 ] && shift
case "$program" in
    velorin|quastrel|dolbana) ;;
    *) echo "usage: ./run.sh [velorin|quastrel|dolbana] [args...]" >&2; exit 2 ;;
esac
ensure_deps
build_all
binary="build/bin/$program"
if [ ! -x "$binary" ]; then
    built=""
    for p in velorin quastrel dolbana; do
        if [ -x "build/bin/$p" ]; then built="$built $p"; fi
    done
    echo "$program is not built yet. Programs that exist:${built:- none}" >&2
    exit 1
fi
# Files named relative to where run.sh was called from.
args=()
for a in "$@"; do
    if [[ "$a" != /* && -e "$caller/$a" ]]; then a="$caller/$a"; fi
    args+=("$a")
done
exec "$binary" "${args[@]}"
