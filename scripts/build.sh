#!/bin/sh
# Configures and builds Tarvik in build/ (the program, tarvik-base, the sample bases, the
# tests and the benchmarks) as it is released, every warning an error.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build
