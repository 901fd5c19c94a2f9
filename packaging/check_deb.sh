#!/bin/sh
# Checks a built Debian package against the build it came from: it holds exactly what
# `cmake --install` puts under /usr (manual pages compressed) plus the Debian copyright,
# changelog and lintian overrides, all under /usr/bin and /usr/share but the modules of the web
# windows and of reading aloud in /usr/lib/tarvik; then installs it with
# apt and purges it, after which none of its files is left. Needs root (or sudo) for apt.
#   sh packaging/check_deb.sh BUILD_DIR PACKAGE.deb
set -eu
build=$1
deb=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

DESTDIR="$scratch/stage" cmake --install "$build" --prefix /usr >/dev/null
(cd "$scratch/stage" && find . ! -type d) | sed 's|^\.||; s|^\(/usr/share/man/.*\)$|\1.gz|' >"$scratch/want"
for file in copyright changelog.gz; do echo "/usr/share/doc/tarvik/$file"; done >>"$scratch/want"
[ -e debian/tarvik.lintian-overrides ] && echo /usr/share/lintian/overrides/tarvik >>"$scratch/want"
sort -o "$scratch/want" "$scratch/want"
dpkg-deb --fsys-tarfile "$deb" | tar -tf - | grep -v '/$' | sed 's|^\.||' | sort >"$scratch/have"
if ! diff -u "$scratch/want" "$scratch/have"; then
    echo "$deb: files differ from the installation (- missing, + extra)" >&2
    exit 1
fi
if grep -v -e '^/usr/bin/' -e '^/usr/share/' -e '^/usr/lib/tarvik/tarvik-web\.so$' -e '^/usr/lib/tarvik/tarvik-speech\.so$' \
    "$scratch/have"; then
    echo "$deb: files outside /usr/bin, /usr/share and the modules of the web windows and reading aloud" >&2
    exit 1
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y -qq "$(realpath "$deb")" >/dev/null
/usr/bin/tarvik-base check /usr/share/tarvik/bases >/dev/null
$sudo apt-get purge -y -qq tarvik >/dev/null
left=$(while read -r file; do [ ! -e "$file" ] || echo "$file"; done <"$scratch/have")
if [ -n "$left" ] || [ -e /usr/share/tarvik ] || [ -e /usr/share/doc/tarvik ] || [ -e /usr/lib/tarvik ]; then
    echo "apt purge tarvik left: $left" >&2
    exit 1
fi
echo "$deb: $(wc -l <"$scratch/have") files as installed; apt install and purge leave nothing"
