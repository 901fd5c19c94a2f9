#!/bin/sh
# A copy of tarvik-base carrying the sample bases finds them in itself, alone in its folder.
set -eu
tool=$1
bases=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" append "$tool" "$bases"/*.trv -o "$work/tarvik-base"
"$work/tarvik-base" list "$work/tarvik-base" | cut -f 2,3 > "$work/appended"
"$tool" list "$bases" | cut -f 2,3 > "$work/files"
diff "$work/files" "$work/appended"
"$work/tarvik-base" check "$work/tarvik-base" > /dev/null
echo "the appended copy lists $(wc -l < "$work/appended") bases"
