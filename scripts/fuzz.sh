#!/bin/sh
# Builds the libFuzzer targets in build-fuzz/ and runs each for SECONDS seconds, one after the
# other and niced: all of them, or the ones named (chain load header page search html source
# reader).
# Each run starts from its seeds and the corpus it grew before (build-fuzz/fuzz/corpus/); an
# input that fails is written to build-fuzz/fuzz/artifacts/. Exits 1 when any target failed.
# SECONDS 0 only replays the seeds and the corpus: a check that every target builds and passes
# what it has. CI runs each target for 30 seconds.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
    exit 2
fi
seconds=$1
shift
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh build clang
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTARVIK_FUZZ=ON -DTARVIK_BUILD_GUI=OFF -DTARVIK_BUILD_TESTS=OFF -DTARVIK_BUILD_BENCH=OFF
cmake --build build-fuzz

targets=${*:-chain load header page search html source reader}
out=build-fuzz/fuzz
mkdir -p "$out/artifacts"
failed=""
for target in $targets; do
    mkdir -p "$out/corpus/$target"
    echo "== fuzz_$target, $seconds s"
    # -timeout catches a hang long before libFuzzer's default of 20 minutes would.
    if [ "$seconds" -eq 0 ]; then length="-runs=0"; else length="-max_total_time=$seconds"; fi
    nice -n 10 "$out/fuzz_$target" "$length" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$out/artifacts/$target-" "$out/corpus/$target" "$out/seeds/$target" ||
        failed="$failed $target"
done
if [ -n "$failed" ]; then
    echo "Failed:$failed (inputs in $out/artifacts/)"
    exit 1
fi
