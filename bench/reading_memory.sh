#!/bin/sh
# Memory while reading, beside the bare Qt program: starts build/bin/tarvik on its sample
# bases, runs the update check (its browser engine in tarvik-web) and closes it with Esc, opens
# the first base with Enter, and once its page shows sums the resident and the proportional
# memory of its processes and counts the engine's lines in its memory map; then the same for
# build/bench/bare_program. Needs a display with a window manager (Xvfb and openbox will do) and
# xdotool.
#   DISPLAY=:99 sh bench/reading_memory.sh
set -eu
cd "$(dirname "$0")/.."

# The processes of the tree under $1, and their summed Rss and Pss in KiB.
measure() {
    pids=$(ps -o pid= --ppid "$1" | tr -d ' ')
    count=0
    rss=0
    pss=0
    for pid in "$1" $pids; do
        [ -r "/proc/$pid/smaps_rollup" ] || continue
        count=$((count + 1))
        rss=$((rss + $(awk '/^Rss:/ {print $2}' "/proc/$pid/smaps_rollup")))
        pss=$((pss + $(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")))
    done
    echo "$count $rss $pss"
}

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

build/bin/tarvik &
program=$!
xdotool search --sync --name '^Тарвик$' >/dev/null
sleep 1
# "Меню", then "Проверка обновлений", the entry below the first.
xdotool key F10
sleep 0.5
xdotool key Down Return
until xdotool search --name '^Обновление$' >/dev/null 2>&1; do sleep 0.2; done
sleep 3
xdotool key Escape
while xdotool search --name '^Обновление$' >/dev/null 2>&1; do sleep 0.2; done
sleep 1
xdotool key Return
sleep 2
read -r tarvik_count tarvik_rss tarvik_pss <<EOT
$(measure $program)
EOT
engine_lines=$(grep -ci webengine "/proc/$program/maps" || true)
kill $program

build/bench/bare_program &
bare=$!
xdotool search --sync --name '^bare$' >/dev/null
sleep 2
read -r bare_count bare_rss bare_pss <<EOT
$(measure $bare)
EOT
kill $bare

echo "tarvik reading after an update check: $tarvik_count process(es), $((tarvik_rss / 1024)) MiB resident, $((tarvik_pss / 1024)) MiB proportional, $engine_lines lines of the browser engine mapped"
echo "bare program:   $bare_count process(es), $((bare_rss / 1024)) MiB resident, $((bare_pss / 1024)) MiB proportional"
awk -v t="$tarvik_rss" -v b="$bare_rss" -v tp="$tarvik_pss" -v bp="$bare_pss" \
    'BEGIN { printf "ratio: %.2f x resident (goal 1.5), %.2f x proportional\n", t / b, tp / bp }'
