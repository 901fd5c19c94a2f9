#!/bin/sh
# Builds the Debian package from debian/ in a copy of the tree under build-deb/, where the
# package lands (build-deb/tarvik_VERSION_amd64.deb), and runs lintian on it. Installs the
# packaging tools and the package's build dependencies first. The tests run during the build
# unless DEB_BUILD_OPTIONS holds nocheck.
set -eu
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
tools="dpkg-dev debhelper lintian"
missing=""
for package in $tools; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
if [ -n "$missing" ]; then
    $sudo apt-get update -qq
    # shellcheck disable=SC2086
    $sudo apt-get install -y -qq --no-install-recommends $missing
fi
case " ${DEB_BUILD_OPTIONS:-} " in
*" nocheck "*) export DEB_BUILD_PROFILES="${DEB_BUILD_PROFILES:+$DEB_BUILD_PROFILES }nocheck" ;;
esac
dpkg-checkbuilddeps >/dev/null 2>&1 ||
    $sudo apt-get build-dep -y -qq --no-install-recommends ./

version=$(dpkg-parsechangelog -S Version)
out=build-deb
rm -rf "$out"
mkdir -p "$out/tarvik-$version"
tar -cf - --exclude=./.git --exclude='./build*' --exclude='./fuzz-build*' . | tar -xf - -C "$out/tarvik-$version"
(cd "$out/tarvik-$version" && dpkg-buildpackage -us -uc -b)
rm -rf "${out:?}/tarvik-$version"
lintian --pedantic --fail-on error,warning "$out/tarvik_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
