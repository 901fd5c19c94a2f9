#!/bin/sh
# Builds Tarvik (the programs and the sample bases, with what they need to build and run) and
# starts it on the sample bases it was built with.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show Tarvik on: start build/bin/tarvik from a desktop session."
    echo "The bases it will show:"
    build/bin/tarvik-base list build/bin
    exit 1
fi
exec build/bin/tarvik
