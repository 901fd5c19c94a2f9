#!/bin/sh
# tarvik-base ends with status 1 and one line saying why when it finds no base: a folder that is
# missing, and a file named on the command line that holds none, even where bases are installed
# for the reader and in the user's own folder.
set -u
tool=$1
bases=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# expect STATUS OUTPUT COMMAND...: the run ends with STATUS and prints OUTPUT, standard error included.
expect() {
    want=$1
    said=$2
    shift 2
    output=$("$@" 2>&1)
    status=$?
    if [ "$status" -ne "$want" ] || [ "$output" != "$said" ]; then
        echo "FAIL: $*: status $status, not $want; output:"
        printf '%s\n' "$output"
        failed=1
    fi
}
expect 1 "tarvik-base: cannot open $work/no-such-folder: No such file or directory" \
    "$tool" list "$work/no-such-folder"

# Bases where the installed reader finds them: shared data folders and the user's own.
mkdir -p "$work/shared/tarvik/bases" "$work/home/.local/share/tarvik/bases" "$work/empty"
for base in "$bases"/*.trv; do
    cp "$base" "$work/shared/tarvik/bases/"
    cp "$base" "$work/home/.local/share/tarvik/bases/"
done
touch "$work/empty/notes.txt"
cd "$work/empty" || exit 1
expect 1 "tarvik-base: no base found in notes.txt" \
    env -u XDG_DATA_HOME HOME="$work/home" XDG_DATA_DIRS="$work/shared" "$tool" list notes.txt
exit $failed
