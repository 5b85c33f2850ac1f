#!/usr/bin/env bash
# ./scripts/dxf_ezdxf.sh: checks the DXF files Velorin writes with the reader and the audit of
# Debian's python3-ezdxf (installed here when missing; it serves Debian's own /usr/bin/python3).
# Exports the sample scenes, the benchmark scene and, when Debian's assimp-testmodels is
# installed, its DXF models imported and written again; prints what ezdxf finds in each file.
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
if ! $python -c "import ezdxf" 2>/dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get install -y -qq --no-install-recommends python3-ezdxf >/dev/null
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target dxf_bench bench_szene >/dev/null
ordner=$(mktemp -d)
trap 'rm -rf "$ordner"' EXIT

dateien=(dxf/fixtures/wuerfel.dxf)
build/bench/bench_szene "$ordner/bench.szn" 1 >/dev/null
for szene in data/*.szn "$ordner/bench.szn"; do
    ziel="$ordner/$(basename "${szene%.szn}").dxf"
    build/bench/dxf_bench "$szene" "$ziel" >/dev/null
    dateien+=("$ziel")
done

modelle=/usr/share/assimp/models/DXF
if [ -d "$modelle" ]; then
    mkdir "$ordner/modelle"
    build/bench/dxf_bench -o "$ordner/modelle" "$modelle"/*.dxf >/dev/null
    dateien+=("$ordner"/modelle/*.dxf)
fi

$python - "${dateien[@]}" <<'PY'
import sys
import ezdxf

fehler = 0
for pfad in sys.argv[1:]:
    doc = ezdxf.readfile(pfad)
    audit = doc.audit()
    meshes = faces = vertices = 0
    for e in doc.modelspace():
        if e.dxftype() == "POLYLINE" and e.is_poly_face_mesh:
            meshes += 1
            for v in e.vertices:
                if v.is_face_record:
                    faces += 1
                elif v.is_poly_face_mesh_vertex:
                    vertices += 1
    layers = len(doc.layers)
    print(f"{pfad.split('/')[-1]}: {doc.dxfversion}, {layers} layers, {meshes} polyface meshes, "
          f"{vertices} vertices, {faces} faces, audit {len(audit.errors)} errors, "
          f"{len(audit.fixes)} fixes")
    for m in audit.errors:
        print("   error:", m.message)
    for m in audit.fixes:
        print("   fix:", m.message)
    fehler += len(audit.errors) + len(audit.fixes)
sys.exit(1 if fehler else 0)
PY
