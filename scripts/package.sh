#!/bin/sh
# Builds the Debian packages from debian/ in a copy of the tree under build-deb/, where they
# land (build-deb/tarvik_VERSION_amd64.deb, the reader, and tarvik-web_VERSION_amd64.deb, its
# web windows), and runs lintian on them. Installs the packaging tools and the packages' build
# dependencies first. The tests run during the build unless DEB_BUILD_OPTIONS holds nocheck.
set -eu
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
sh scripts/install-deps.sh package
case " ${DEB_BUILD_OPTIONS:-} " in
*" nocheck "*) export DEB_BUILD_PROFILES="${DEB_BUILD_PROFILES:+$DEB_BUILD_PROFILES }nocheck" ;;
esac
dpkg-checkbuilddeps >/dev/null 2>&1 ||
    $sudo apt-get -o DPkg::Lock::Timeout=900 build-dep -y -qq --no-install-recommends ./

version=$(dpkg-parsechangelog -S Version)
out=build-deb
rm -rf "$out"
mkdir -p "$out/tarvik-$version"
tar -cf - --exclude=./.git --exclude='./build*' --exclude='./fuzz-build*' . | tar -xf - -C "$out/tarvik-$version"
(cd "$out/tarvik-$version" && dpkg-buildpackage -us -uc -b)
rm -rf "${out:?}/tarvik-$version"
# The .changes names both packages.
lintian --pedantic --fail-on error,warning "$out/tarvik_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes"
