#!/bin/sh
# The costs that grow with the user's bases, at each COUNT of bases (default 100, 1 000 and
# 10 000) in the user's folder, made by make_many_bases from the sample bases and a base of
# sample-like text:
#   start   processor time from the program's start until its catalogue shows and settles,
#           and its resident memory then (median of 3 starts);
#   search  the window's search through every base for WORD (search_memory.sh);
#   find    tarvik-base find --all over the same folder: processor time and peak memory.
# Times are in clock ticks of the kernel (getconf CLK_TCK a second). Needs a display with a
# window manager (Xvfb and openbox will do) and xdotool.
#   cmake --build build --target tarvik tarvik-base make_many_bases sample_bases
#   sh bench/make_sample_like_base.sh /tmp/samplelike.trv
#   DISPLAY=:99 sh bench/scale.sh /tmp/samplelike.trv [WORD [COUNT...]]
set -eu
large=$1
word=${2:-кот}
[ $# -ge 2 ] && shift 2 || shift $#
counts=${*:-100 1000 10000}
root=$(cd "$(dirname "$0")/.." && pwd)
program=${TARVIK:-$root/build/bin/tarvik}
tool=${TARVIK_BASE:-$root/build/bin/tarvik-base}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ticks of processor time and resident KiB of one start on DATA, once the catalogue settles.
start_once() {
    home=$(mktemp -d -p "$work")
    mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$1" XDG_RUNTIME_DIR="$home/runtime" "$program" 2>/dev/null &
    pid=$!
    xdotool search --sync --name '^Тарвик$' >/dev/null
    before=
    now=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    while [ "$now" != "$before" ]; do
        sleep 0.5
        before=$now
        now=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    done
    echo "$now $(awk '$1 == "VmRSS:" { print $2 }' "/proc/$pid/status")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%8s %12s %14s %14s %16s %16s %12s %14s\n' bases "start ticks" "start MiB" "search ticks" \
    "hits shown +MiB" "hits closed +MiB" "find ticks" "find peak MiB"
for count in $counts; do
    data=$work/data$count
    "$root/build/bench/make_many_bases" "$count" "$data/tarvik/bases" "$large" "$root"/build/bin/*.trv
    starts=$work/starts
    : >"$starts"
    for _ in 1 2 3; do start_once "$data" >>"$starts"; done
    ticks=$(cut -d' ' -f1 "$starts" | median)
    rss=$(cut -d' ' -f2 "$starts" | median)
    search=$(sh "$root/bench/search_memory.sh" "$data" "$word" "$program")
    shown=$(echo "$search" | sed -n 's/^hits shown: .*, \(-\{0,1\}[0-9]*\) MiB over.*/\1/p')
    closed=$(echo "$search" | sed -n 's/^hits closed: .*, \(-\{0,1\}[0-9]*\) MiB over.*/\1/p')
    searched=$(echo "$search" | sed -n 's/^search: \([0-9]*\) ticks.*/\1/p')
    find=$( { /usr/bin/time -f '%U %S %M' "$tool" find --all "$data/tarvik/bases" "$word" >/dev/null; } 2>&1 | tail -1)
    find_ticks=$(echo "$find" | awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($1 + $2) * hz + 0.5 }')
    find_mib=$(echo "$find" | awk '{ printf "%.1f", $3 / 1024 }')
    printf '%8s %12s %14s %14s %16s %16s %12s %14s\n' "$count" "$ticks" "$((rss / 1024))" "$searched" \
        "$shown" "$closed" "$find_ticks" "$find_mib"
    rm -rf "$data"
done
