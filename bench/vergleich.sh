#!/usr/bin/env bash
# Renders the sphere field (three sizes, 640 x 480) with our renderer and with POV-Ray 3.7
# (+WT1 -A) on the same triangles, each pinned to one core, median of 5 runs, and prints the
# times and ratios as a Markdown table; then renders each size on every core.
#
#     bench/vergleich.sh [build dir, default build] [work dir, default /tmp/tessarund-bench]
#
# Environment: KERN (the core to pin to, default the last one), LAEUFE (runs, default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
ARBEIT=${2:-/tmp/tessarund-bench}
KERN=${KERN:-$(($(nproc) - 1))}
LAEUFE=${LAEUFE:-5}

if ! command -v povray >/dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends povray
fi
cmake --build "$BUILD" --target render_bench bench_szene >/dev/null
ARBEIT=$(mkdir -p "$ARBEIT" && cd "$ARBEIT" && pwd)

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The seconds of the line of render_bench's report that starts with the given name.
wert_s() { grep "^$1" | head -1 | awk '{ for (i = 1; i <= NF; ++i) if ($(i + 1) == "s" || $(i + 1) == "s)") { print $i; exit } }'; }
# POV-Ray's "Parse Time: ... (0.345 seconds)".
pov_wert() { grep "$1 Time" | sed 's/.*(\([0-9.]*\) seconds).*/\1/'; }

# Peak memory in MB of a command, written to $ARBEIT/speicher.txt.
gemessen() {
    local r=0
    /usr/bin/time -f %M -o "$ARBEIT/speicher.kb" "$@" || r=$?
    awk '{ printf "%.0f\n", $1 / 1024 }' "$ARBEIT/speicher.kb" >"$ARBEIT/speicher.txt"
    return $r
}

ours() { # size, extra options; prints "load+build trace peak-MB"
    local g=$1
    shift
    for _ in $(seq "$LAEUFE"); do
        gemessen taskset -c "$KERN" "$BUILD/bench/render_bench" "$ARBEIT/feld$g.szn" 640 480 \
            "$ARBEIT/feld$g.bmp" --threads 1 "$@" >"$ARBEIT/lauf.txt"
        local l b r
        l=$(wert_s "scene load" <"$ARBEIT/lauf.txt")
        b=$(wert_s "preparation" <"$ARBEIT/lauf.txt")
        r=$(wert_s "render " <"$ARBEIT/lauf.txt")
        echo "$(awk -v a="$l" -v b="$b" 'BEGIN { print a + b }') $r"
    done >"$ARBEIT/laeufe.txt"
    echo "$(cut -d' ' -f1 "$ARBEIT/laeufe.txt" | median) $(cut -d' ' -f2 "$ARBEIT/laeufe.txt" | median) $(cat "$ARBEIT/speicher.txt")"
}

pov() { # size; prints "parse trace peak-MB"
    local g=$1
    for _ in $(seq "$LAEUFE"); do
        (cd "$ARBEIT" && gemessen taskset -c "$KERN" povray "+Ifeld$g.pov" "+Opov$g.png" +W640 \
            +H480 -A +WT1 -D -V 2>&1) >"$ARBEIT/pov.txt" || true
        echo "$(pov_wert Parse <"$ARBEIT/pov.txt") $(pov_wert Trace <"$ARBEIT/pov.txt")"
    done >"$ARBEIT/laeufe.txt"
    echo "$(cut -d' ' -f1 "$ARBEIT/laeufe.txt" | median) $(cut -d' ' -f2 "$ARBEIT/laeufe.txt" | median) $(cat "$ARBEIT/speicher.txt")"
}

echo "Machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), pinned to core $KERN, median of $LAEUFE"
declare -A TRI
for g in 0 1 2; do
    TRI[$g]=$("$BUILD/bench/bench_szene" "$ARBEIT/feld$g.szn" $g "$ARBEIT/feld$g.pov" |
        sed 's/.*bodies, \([0-9]*\) triangles/\1/')
done

echo
echo "| triangles | options | load + preparation | trace | peak memory | POV-Ray parse | POV-Ray trace | POV-Ray memory | trace ratio | load ratio |"
echo "|---|---|---|---|---|---|---|---|---|---|"
declare -A SPUR
for g in 0 1 2; do
    read -r pp pt pm < <(pov $g)
    for art in built-in profile; do
        opt=()
        [ $art = profile ] && opt=(--profile-defaults)
        read -r lb tr om < <(ours $g "${opt[@]}")
        SPUR[$g$art]=$tr
        awk -v n="${TRI[$g]}" -v a="$art" -v lb="$lb" -v tr="$tr" -v om="$om" -v pp="$pp" \
            -v pt="$pt" -v pm="$pm" 'BEGIN {
            printf "| %d | %s | %.2f s | %.2f s | %d MB | %.2f s | %.2f s | %d MB | %.2f | %.2f |\n",
                   n, a, lb, tr, om, pp, pt, pm, tr / pt, lb / pp }'
    done
done
for art in built-in profile; do
    awk -v a="$art" -v k="${SPUR[0$art]}" -v g="${SPUR[2$art]}" \
        'BEGIN { printf "\ntrace growth 70k -> 1M triangles, %s defaults: %.2fx\n", a, g / k }'
done

echo
echo "All cores ($(nproc) threads), trace time against one thread:"
echo
echo "| triangles | options | 1 thread | all threads | speed-up |"
echo "|---|---|---|---|---|"
for g in 0 1 2; do
    for art in built-in profile; do
        opt=()
        [ $art = profile ] && opt=(--profile-defaults)
        for _ in $(seq "$LAEUFE"); do
            "$BUILD/bench/render_bench" "$ARBEIT/feld$g.szn" 640 480 "$ARBEIT/feld$g.bmp" \
                --threads 0 "${opt[@]}" | wert_s "render "
        done | median >"$ARBEIT/alle.txt"
        awk -v n="${TRI[$g]}" -v a="$art" -v e="${SPUR[$g$art]}" -v m="$(cat "$ARBEIT/alle.txt")" \
            'BEGIN { printf "| %d | %s | %.2f s | %.3f s | %.1fx |\n", n, a, e, m, e / m }'
    done
done
