#!/bin/sh
# Checks the built Debian packages against the build they came from: together they hold exactly
# what `cmake --install` puts under /usr (manual pages compressed) plus each package's Debian
# copyright and changelog; tarvik-web holds the web windows alone (the file
# debian/tarvik-web.install names), tarvik the rest, all under /usr/bin, /usr/share and
# /usr/lib/tarvik. Then installs and purges them with apt: tarvik alone, tarvik-web added to it
# and purged alone, both together; after each purge none of the purged files is left. A tarvik
# installed before is packed again with dpkg-repack and put back at the end. Needs root (or
# sudo) for apt.
#   sh packaging/check_deb.sh BUILD_DIR TARVIK.deb TARVIK-WEB.deb
set -eu
build=$1
deb=$(realpath "$2")
web_deb=$(realpath "$3")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_get() { $sudo apt-get -o DPkg::Lock::Timeout=900 -y -qq --no-install-recommends "$@" >/dev/null; }

# The files of a package, one a line, without folders.
files_of() { dpkg-deb --fsys-tarfile "$1" | tar -tf - | grep -v '/$' | sed 's|^\.||' | sort; }
web_windows=/$(cat "$(dirname "$0")/../debian/tarvik-web.install")

DESTDIR="$scratch/stage" cmake --install "$build" --prefix /usr >/dev/null
(cd "$scratch/stage" && find . ! -type d) | sed 's|^\.||; s|^\(/usr/share/man/.*\)$|\1.gz|' >"$scratch/want"
for package in tarvik tarvik-web; do
    for file in copyright changelog.gz; do echo "/usr/share/doc/$package/$file"; done
    [ ! -e "$(dirname "$0")/../debian/$package.lintian-overrides" ] || echo "/usr/share/lintian/overrides/$package"
done >>"$scratch/want"
sort -o "$scratch/want" "$scratch/want"
files_of "$deb" >"$scratch/tarvik"
files_of "$web_deb" >"$scratch/tarvik-web"
sort "$scratch/tarvik" "$scratch/tarvik-web" >"$scratch/have"
if ! diff -u "$scratch/want" "$scratch/have"; then
    echo "$deb, $web_deb: files differ from the installation (- missing, + extra)" >&2
    exit 1
fi
if [ "$(grep -v -e '^/usr/share/doc/tarvik-web/' -e '^/usr/share/lintian/overrides/' "$scratch/tarvik-web")" != \
    "$web_windows" ]; then
    echo "$web_deb: holds more or less than the web windows, $web_windows" >&2
    exit 1
fi
if grep -v -e '^/usr/bin/' -e '^/usr/share/' -e '^/usr/lib/tarvik/' "$scratch/tarvik"; then
    echo "$deb: files outside /usr/bin, /usr/share and /usr/lib/tarvik" >&2
    exit 1
fi

# Whether dpkg counts PACKAGE as installed: configured, or waiting only for triggers.
installed() {
    case $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) in
    installed | triggers-pending | triggers-awaited) return 0 ;;
    *) return 1 ;;
    esac
}
# Fails, naming them, when files of the list FILE are left on the system.
none_left() {
    left=$(while read -r file; do [ ! -e "$file" ] || echo "$file"; done <"$1")
    if [ -n "$left" ]; then
        echo "apt purge $2 left: $left" >&2
        exit 1
    fi
}

# The check installs and purges the system's tarvik: one installed now is packed first and put
# back at the end, whatever the check's outcome.
saved=""
for package in tarvik tarvik-web; do
    installed "$package" && saved="$saved $package"
done
if [ -n "$saved" ]; then
    echo "Installing and purging the system's tarvik to check the packages; the installed$saved" \
        "$(dpkg-query -W -f='${Version}' tarvik) is packed with dpkg-repack and put back afterwards"
    command -v dpkg-repack >/dev/null || apt_get install dpkg-repack
    mkdir "$scratch/saved"
    # shellcheck disable=SC2086
    (cd "$scratch/saved" && $sudo dpkg-repack $saved >/dev/null)
else
    echo "Installing and purging the tarvik packages to check them (none is installed now)"
fi
restore() {
    status=$?
    if [ -n "$saved" ]; then
        for package in tarvik-web tarvik; do
            ! installed "$package" || apt_get purge "$package"
        done
        apt_get install --allow-downgrades "$scratch"/saved/*.deb
        echo "Put back the tarvik installed before:$saved"
    fi
    rm -rf "$scratch"
    exit $status
}
trap restore EXIT
trap 'exit 1' HUP INT TERM
# shellcheck disable=SC2086
[ -z "$saved" ] || apt_get purge $saved

apt_get install "$deb"
/usr/bin/tarvik-base check /usr/share/tarvik/bases >/dev/null
/usr/bin/tarvik --version >/dev/null
apt_get install "$web_deb"
[ -f "$web_windows" ]
apt_get purge tarvik-web
none_left "$scratch/tarvik-web" tarvik-web
[ -x /usr/bin/tarvik ] || { echo "apt purge tarvik-web took tarvik's files" >&2 && exit 1; }
apt_get purge tarvik
none_left "$scratch/tarvik" tarvik

apt_get install "$deb" "$web_deb"
# tarvik-web needs tarvik: purging tarvik takes it too.
apt_get purge tarvik
none_left "$scratch/have" "tarvik (with tarvik-web)"
if installed tarvik-web || [ -e /usr/share/tarvik ] || [ -e /usr/share/doc/tarvik ] ||
    [ -e /usr/share/doc/tarvik-web ] || [ -e /usr/lib/tarvik ]; then
    echo "apt purge tarvik left tarvik-web or a folder of the packages" >&2
    exit 1
fi
echo "$deb, $web_deb: $(wc -l <"$scratch/have") files as installed; apt install and purge" \
    "of tarvik, of tarvik-web and of both leave nothing"
