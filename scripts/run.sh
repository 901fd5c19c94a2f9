#!/bin/sh
# Builds Tarvik and shows the sample bases it was built with.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh
build/bin/tarvik-base list build/bin
