#!/bin/sh
# Builds Tarvik with its tests and benchmarks, installing the tools the tests call, and runs
# every test.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh all
ctest --test-dir build --output-on-failure
