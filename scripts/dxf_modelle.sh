#!/usr/bin/env bash
# ./scripts/dxf_modelle.sh: imports the DXF models of Debian's assimp-testmodels package
# (installed here when missing) and prints the bodies, points and triangles of each.
set -euo pipefail
cd "$(dirname "$0")/.."
ordner=/usr/share/assimp/models/DXF
if [ ! -d "$ordner" ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get install -y -qq --no-install-recommends assimp-testmodels >/dev/null
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target dxf_bench >/dev/null
shopt -s nullglob
modelle=("$ordner"/*.dxf "$ordner"/*.DXF)
[ ${#modelle[@]} -gt 0 ] || { echo "no DXF models in $ordner"; exit 1; }
build/bench/dxf_bench "${modelle[@]}"
