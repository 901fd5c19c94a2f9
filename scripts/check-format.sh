#!/bin/sh
# Fails, naming the places, when a C++ file of the tree differs from what the project's
# .clang-format makes of it; clang-format -i FILE mends one.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
