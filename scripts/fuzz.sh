#!/usr/bin/env bash
# ./scripts/fuzz.sh <name> [seconds]: builds fuzz/<name>_fuzz.cpp with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs it for a bounded time (default 60 s).
set -euo pipefail
cd "$(dirname "$0")/.."
name=$1
seconds=${2:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARUND_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer" >/dev/null
cmake --build build-fuzz --target "${name}_fuzz"
mkdir -p "build-fuzz/corpus/$name"
seeds=()
[ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
"build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" "build-fuzz/corpus/$name" "${seeds[@]}"
