#!/usr/bin/env bash
# Renders the sphere field (three sizes, 640 x 480) with our renderer and with POV-Ray 3.7
# (+WT1 -A) on the same triangles, each pinned to one core, their runs taken in turn, and
# prints the medians of 5 runs and of the runs' ratios as a Markdown table, and our trace's
# growth from the smallest to the largest size, also with our runs directly after each other;
# then renders each size on one thread and on every core in turn; then, as the machine's own
# ceiling for that, one single-threaded render of the smallest size on each core at once; last
# the whole job on the largest size (preparation, trace, peak memory) on one thread and on every
# core, beside Embree's build and trace when Embree 3 (libembree-dev) is installed, with the
# ratios, and the frames per second of an animation of 8 frames.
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
# The Embree reference where Embree is installed (the target exists only then).
cmake --build "$BUILD" --target embree_vergleich >/dev/null 2>&1 || true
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

# One run of ours: "load+preparation trace peak-MB"; $1 size, $2 threads, then options.
ours() {
    local g=$1 f=$2
    shift 2
    local pin=(taskset -c "$KERN")
    [ "$f" = 1 ] || pin=()
    gemessen "${pin[@]}" "$BUILD/bench/render_bench" "$ARBEIT/feld$g.szn" 640 480 \
        "$ARBEIT/feld$g.bmp" --threads "$f" "$@" >"$ARBEIT/lauf.txt"
    local l b r
    l=$(wert_s "scene load" <"$ARBEIT/lauf.txt")
    b=$(wert_s "preparation" <"$ARBEIT/lauf.txt")
    r=$(wert_s "render " <"$ARBEIT/lauf.txt")
    echo "$(awk -v a="$l" -v b="$b" 'BEGIN { print a + b }') $r $(cat "$ARBEIT/speicher.txt")"
}

# One run of POV-Ray: "parse trace peak-MB"; $1 size.
pov() {
    local g=$1
    (cd "$ARBEIT" && gemessen taskset -c "$KERN" povray "+Ifeld$g.pov" "+Opov$g.png" +W640 \
        +H480 -A +WT1 -D -V 2>&1) >"$ARBEIT/pov.txt" || true
    echo "$(pov_wert Parse <"$ARBEIT/pov.txt") $(pov_wert Trace <"$ARBEIT/pov.txt") $(cat "$ARBEIT/speicher.txt")"
}

# Column $2 of file $1, median.
spalte() { cut -d' ' -f"$2" "$1" | median; }

echo "Machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), pinned to core $KERN, median of $LAEUFE"
declare -A TRI
for g in 0 1 2; do
    TRI[$g]=$("$BUILD/bench/bench_szene" "$ARBEIT/feld$g.szn" $g "$ARBEIT/feld$g.pov" |
        sed 's/.*bodies, \([0-9]*\) triangles/\1/')
done

# The machine's speed drifts with the other work on it, so each run of POV-Ray is followed at
# once by ours with both sets of defaults, each round takes all three sizes, and the ratios are
# the medians of the runs' ratios.
echo
echo "| triangles | options | load + preparation | trace | peak memory | POV-Ray parse | POV-Ray trace | POV-Ray memory | trace ratio | load ratio |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for g in 0 1 2; do
    : >"$ARBEIT/pov$g.txt"
    : >"$ARBEIT/built-in$g.txt"
    : >"$ARBEIT/profile$g.txt"
done
: >"$ARBEIT/wachstum.txt"
for _ in $(seq "$LAEUFE"); do
    for g in 0 1 2; do
        read -r pp pt pm < <(pov $g)
        echo "$pp $pt $pm" >>"$ARBEIT/pov$g.txt"
        for art in built-in profile; do
            opt=()
            [ $art = profile ] && opt=(--profile-defaults)
            read -r lb tr om < <(ours $g 1 "${opt[@]}")
            awk -v lb="$lb" -v tr="$tr" -v om="$om" -v pp="$pp" -v pt="$pt" \
                'BEGIN { print lb, tr, om, tr / pt, lb / pp }' >>"$ARBEIT/$art$g.txt"
        done
    done
    # This round's growth from the smallest to the largest size: both sets of defaults and
    # POV-Ray.
    echo "$(tail -1 "$ARBEIT/built-in2.txt" | cut -d' ' -f2) $(tail -1 "$ARBEIT/built-in0.txt" | cut -d' ' -f2) $(tail -1 "$ARBEIT/profile2.txt" | cut -d' ' -f2) $(tail -1 "$ARBEIT/profile0.txt" | cut -d' ' -f2) $(tail -1 "$ARBEIT/pov2.txt" | cut -d' ' -f2) $(tail -1 "$ARBEIT/pov0.txt" | cut -d' ' -f2)" |
        awk '{ print $1 / $2, $3 / $4, $5 / $6 }' >>"$ARBEIT/wachstum.txt"
done
for g in 0 1 2; do
    for art in built-in profile; do
        d="$ARBEIT/$art$g.txt"
        awk -v n="${TRI[$g]}" -v a="$art" -v lb="$(spalte "$d" 1)" -v tr="$(spalte "$d" 2)" \
            -v om="$(spalte "$d" 3)" -v pp="$(spalte "$ARBEIT/pov$g.txt" 1)" \
            -v pt="$(spalte "$ARBEIT/pov$g.txt" 2)" -v pm="$(spalte "$ARBEIT/pov$g.txt" 3)" \
            -v vt="$(spalte "$d" 4)" -v vl="$(spalte "$d" 5)" 'BEGIN {
            printf "| %d | %s | %.2f s | %.2f s | %d MB | %.2f s | %.2f s | %d MB | %.2f | %.2f |\n",
                   n, a, lb, tr, om, pp, pt, pm, vt, vl }'
    done
done
echo
echo "Trace growth from 70k to 1M triangles (median of the rounds): built-in defaults" \
    "$(spalte "$ARBEIT/wachstum.txt" 1 | awk '{ printf "%.2fx", $1 }'), profile defaults" \
    "$(spalte "$ARBEIT/wachstum.txt" 2 | awk '{ printf "%.2fx", $1 }'), POV-Ray" \
    "$(spalte "$ARBEIT/wachstum.txt" 3 | awk '{ printf "%.2fx", $1 }')"

# In the rounds above POV-Ray's runs (its parse of the largest size alone takes seconds) lie
# between our runs of the smallest and the largest size; here they follow each other directly.
for _ in $(seq "$LAEUFE"); do
    read -r _ b0 _ < <(ours 0 1)
    read -r _ b2 _ < <(ours 2 1)
    read -r _ p2 _ < <(ours 2 1 --profile-defaults)
    read -r _ p0 _ < <(ours 0 1 --profile-defaults)
    echo "$b2 $b0 $p2 $p0" | awk '{ print $1 / $2, $3 / $4 }'
done >"$ARBEIT/folge.txt"
echo "Our runs of both sizes directly after each other (median of $LAEUFE pairs): built-in" \
    "defaults $(spalte "$ARBEIT/folge.txt" 1 | awk '{ printf "%.2fx", $1 }'), profile defaults" \
    "$(spalte "$ARBEIT/folge.txt" 2 | awk '{ printf "%.2fx", $1 }')"


# One thread (pinned) and every core, run by run.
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
            read -r _ eins _ < <(ours $g 1 "${opt[@]}")
            read -r _ alle _ < <(ours $g 0 "${opt[@]}")
            echo "$eins $alle $(awk -v e="$eins" -v a="$alle" 'BEGIN { print e / a }')"
        done >"$ARBEIT/kerne.txt"
        awk -v n="${TRI[$g]}" -v a="$art" -v e="$(spalte "$ARBEIT/kerne.txt" 1)" \
            -v m="$(spalte "$ARBEIT/kerne.txt" 2)" -v v="$(spalte "$ARBEIT/kerne.txt" 3)" \
            'BEGIN { printf "| %d | %s | %.2f s | %.3f s | %.1fx |\n", n, a, e, m, v }'
    done
done

# What the machine itself allows: one single-threaded render on each core at once, against one
# alone on the pinned core; the sum of the speeds is the most any render on every core can gain.
echo
echo "Ceiling: $(nproc) single-threaded renders at once, one on each core, against one alone:"
echo
echo "| triangles | options | 1 alone | at once (median) | ceiling |"
echo "|---|---|---|---|---|"
for art in built-in profile; do
    opt=()
    [ $art = profile ] && opt=(--profile-defaults)
    for _ in $(seq "$LAEUFE"); do
        read -r _ eins _ < <(ours 0 1 "${opt[@]}")
        for k in $(seq 0 $(($(nproc) - 1))); do
            taskset -c "$k" "$BUILD/bench/render_bench" "$ARBEIT/feld0.szn" 640 480 \
                "$ARBEIT/decke$k.bmp" --threads 1 "${opt[@]}" | wert_s "render " >"$ARBEIT/decke$k.txt" &
        done
        wait
        echo "$eins $(cat "$ARBEIT"/decke*.txt | median)" \
            "$(cat "$ARBEIT"/decke*.txt | awk -v e="$eins" '{ s += e / $1 } END { print s }')"
        rm -f "$ARBEIT"/decke*.bmp "$ARBEIT"/decke*.txt
    done >"$ARBEIT/grenze.txt"
    awk -v n="${TRI[0]}" -v a="$art" -v e="$(spalte "$ARBEIT/grenze.txt" 1)" \
        -v m="$(spalte "$ARBEIT/grenze.txt" 2)" -v d="$(spalte "$ARBEIT/grenze.txt" 3)" \
        'BEGIN { printf "| %d | %s | %.2f s | %.2f s | %.1fx |\n", n, a, e, m, d }'
done

# The whole render job on the largest field at the profile's defaults: preparation (bodies,
# octree) and trace on one thread and on every core, taken in turn, with the peak memory; with
# Embree installed (embree_vergleich built) its reference, a Whitted tracer on Embree 3 with the
# same triangles, camera, lights, depth and cut-off, in turn with ours, and the ratios; then the
# frames per second of an animation of 8 frames (a job each, preparation included) into an AVI
# file.
EMBREE="$BUILD/bench/embree_vergleich"
[ -x "$EMBREE" ] || EMBREE=""
echo
echo "Whole job, ${TRI[2]} triangles, profile defaults (median of $LAEUFE, in turn):"
echo
for t in 1 0; do : >"$ARBEIT/job$t.txt"; : >"$ARBEIT/embree$t.txt"; done
for _ in $(seq "$LAEUFE"); do
    for t in 1 0; do
        gemessen "$BUILD/bench/render_bench" "$ARBEIT/feld2.szn" 640 480 "$ARBEIT/job$t.bmp" \
            --profile-defaults --threads "$t" >"$ARBEIT/job.txt"
        echo "$(wert_s preparation <"$ARBEIT/job.txt") $(wert_s "octree build" <"$ARBEIT/job.txt")" \
            "$(wert_s "render " <"$ARBEIT/job.txt") $(cat "$ARBEIT/speicher.txt")" >>"$ARBEIT/job$t.txt"
        if [ -n "$EMBREE" ]; then
            gemessen "$EMBREE" "$ARBEIT/feld2.szn" 640 480 --profile-defaults --threads "$t" \
                >"$ARBEIT/embree.txt"
            echo "$(wert_s "bvh build" <"$ARBEIT/embree.txt") $(wert_s trace <"$ARBEIT/embree.txt")" \
                "$(cat "$ARBEIT/speicher.txt")" >>"$ARBEIT/embree$t.txt"
        fi
    done
done
echo "| threads | preparation | of it the octree | trace | peak memory | Embree build | Embree trace | Embree memory |"
echo "|---|---|---|---|---|---|---|---|"
for t in 1 0; do
    name=$([ $t = 1 ] && echo 1 || echo "all ($(nproc))")
    eb=-1 et=-1 em=-1
    if [ -n "$EMBREE" ]; then
        eb=$(spalte "$ARBEIT/embree$t.txt" 1) et=$(spalte "$ARBEIT/embree$t.txt" 2)
        em=$(spalte "$ARBEIT/embree$t.txt" 3)
    fi
    awk -v n="$name" -v p="$(spalte "$ARBEIT/job$t.txt" 1)" -v o="$(spalte "$ARBEIT/job$t.txt" 2)" \
        -v r="$(spalte "$ARBEIT/job$t.txt" 3)" -v m="$(spalte "$ARBEIT/job$t.txt" 4)" \
        -v eb="$eb" -v et="$et" -v em="$em" 'BEGIN {
        if (eb < 0) printf "| %s | %.2f s | %.2f s | %.3f s | %d MB | - | - | - |\n", n, p, o, r, m
        else printf "| %s | %.2f s | %.2f s | %.3f s | %d MB | %.2f s | %.3f s | %d MB |\n",
                    n, p, o, r, m, eb, et, em }'
done
# Ratios: the whole job on every core to Embree's build and trace on every core, preparation on
# one thread to Embree's build on one thread, peak memory to POV-Ray's at the same size.
if [ -n "$EMBREE" ]; then
    echo
    awk -v p0="$(spalte "$ARBEIT/job0.txt" 1)" -v r0="$(spalte "$ARBEIT/job0.txt" 3)" \
        -v p1="$(spalte "$ARBEIT/job1.txt" 1)" -v b0="$(spalte "$ARBEIT/embree0.txt" 1)" \
        -v t0="$(spalte "$ARBEIT/embree0.txt" 2)" -v b1="$(spalte "$ARBEIT/embree1.txt" 1)" \
        'BEGIN { printf "Whole job on every core / Embree build + trace: %.2f; preparation on one thread / Embree build on one thread: %.2f\n",
                 (p0 + r0) / (b0 + t0), p1 / b1 }'
fi
awk -v m="$(spalte "$ARBEIT/job0.txt" 4)" -v pm="$(spalte "$ARBEIT/pov2.txt" 3)" \
    'BEGIN { printf "Peak memory on every core / POV-Ray'"'"'s: %.2f\n", m / pm }'
rm -f "$ARBEIT"/job*.txt "$ARBEIT"/job*.bmp "$ARBEIT"/embree*.txt
for _ in $(seq "$LAEUFE"); do
    "$BUILD/bench/render_bench" "$ARBEIT/feld2.szn" 640 480 "$ARBEIT/film.bmp" --profile-defaults \
        --frames 8 | awk '/^frames\/s/ { print $2 }'
done >"$ARBEIT/film.txt"
echo
echo "Animation of 8 frames on every core: $(median <"$ARBEIT/film.txt") frames/s"
rm -f "$ARBEIT"/film.*
