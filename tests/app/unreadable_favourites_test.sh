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
    # Still running when the time is up: the window came up and stayed.
    XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=offscreen \
        timeout 5 "$program" 2>"$home/err"
    status=$?
    said=$(grep -c "^tarvik: cannot read $file: .*; favourites are off\$" "$home/err")
    if [ "$status" -ne 124 ] || [ "$said" -ne 1 ]; then
        echo "FAIL: favourites.txt a $kind: status $status, stderr:"
        cat "$home/err"
        failed=1
    fi
done
exit $failed
