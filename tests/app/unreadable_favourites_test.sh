#!/bin/sh
# tarvik starts and shows its catalogue when its favourites file is a folder, a FIFO or larger
# than it reads: it says why once on stderr and goes on without favourites.
set -u
program=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for kind in folder fifo large; do
    home=$scratch/$kind
    mkdir -p "$home/data/tarvik" "$home/run" "$home/config"
    chmod 700 "$home/run"
    file=$home/data/tarvik/favourites.txt
    case $kind in
    folder) mkdir "$file" ;;
    fifo) mkfifo "$file" ;;
    large) head -c 16777217 /dev/zero | tr '\0' 'x' >"$file" ;;
    esac
    HOME=$home XDG_DATA_HOME=$home/data XDG_DATA_DIRS=$home/no-shared-data XDG_RUNTIME_DIR=$home/run \
        XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=offscreen \
        "$program" 2>"$home/err" &
    pid=$!
    line="^tarvik: cannot read $file: .*; favourites are off\$"
    # The line comes once the catalogue has read the favourites; the window then stays up.
    tries=0
    while ! grep -q "$line" "$home/err" && kill -0 "$pid" 2>/dev/null && [ $tries -lt 300 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    sleep 0.5
    running=no
    kill -0 "$pid" 2>/dev/null && running=yes
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    said=$(grep -c "$line" "$home/err")
    if [ "$running" != yes ] || [ "$said" -ne 1 ]; then
        echo "FAIL: favourites.txt a $kind: running $running, said $said times; stderr:"
        cat "$home/err"
        failed=1
    fi
done
exit $failed
