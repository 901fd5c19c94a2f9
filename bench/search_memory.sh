#!/bin/sh
# Memory of the search through every base, in the program's own figures (/proc/PID/status): the
# catalogue shown, then a search for WORD typed into "Найти во всех базах…" (Ctrl+F) until its
# hits show, then after Esc closes them. DATA is an XDG_DATA_HOME whose tarvik/bases folder holds
# the bases (bench/make_many_bases makes one). Needs a display with a window manager (Xvfb and
# openbox will do) and xdotool.
#   DISPLAY=:99 sh bench/search_memory.sh DATA WORD [PROGRAM]
set -eu
data=$1
word=$2
program=${3:-$(cd "$(dirname "$0")/.." && pwd)/build/bin/tarvik}

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

kib() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$pid/status"; }
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# Waits until the program has used no processor time for a second.
settle() {
    before=-1
    now=$(cpu)
    while [ "$now" != "$before" ]; do
        sleep 1
        before=$now
        now=$(cpu)
    done
}

"$program" &
pid=$!
xdotool search --sync --name '^Тарвик$' >/dev/null
settle
catalogue=$(kib VmRSS)
start=$(cpu)
xdotool key ctrl+f
sleep 1
xdotool type --delay 50 "$word"
xdotool key Return
settle
searched=$(($(cpu) - start))
shown=$(kib VmRSS)
peak=$(kib VmHWM)
xdotool key Escape
sleep 1
settle
closed=$(kib VmRSS)
kill "$pid"

echo "catalogue shown: $((catalogue / 1024)) MiB resident"
echo "hits shown:      $((shown / 1024)) MiB resident, $(((shown - catalogue) / 1024)) MiB over the catalogue; peak $((peak / 1024)) MiB"
echo "hits closed:     $((closed / 1024)) MiB resident, $(((closed - catalogue) / 1024)) MiB over the catalogue"
echo "search: $searched ticks of processor time ($(getconf CLK_TCK) a second), settling included"
