#!/bin/sh
# Configures and builds Tarvik in build/ as it is released, every warning an error: the
# programs and the sample bases, and with `all` the tests and the benchmarks too. A build
# folder configured with the tests before keeps them.
#   sh scripts/build.sh [all]
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = all ]; then
    sh scripts/install-deps.sh build test
    options="-DTARVIK_BUILD_TESTS=ON -DTARVIK_BUILD_BENCH=ON"
else
    sh scripts/install-deps.sh build
    options=""
    [ -e build/CMakeCache.txt ] || options="-DTARVIK_BUILD_TESTS=OFF -DTARVIK_BUILD_BENCH=OFF"
fi
# shellcheck disable=SC2086
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON $options
cmake --build build
