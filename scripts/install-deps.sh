#!/bin/sh
# Installs the Debian 12 packages that building and testing Tarvik needs, when missing.
set -eu
packages="cmake ninja-build g++ clang clang-format libclang-rt-14-dev pkg-config zlib1g-dev libdeflate-dev libgtest-dev libbenchmark-dev
    qt6-base-dev libqt6opengl6-dev qt6-webengine-dev qt6-translations-l10n fonts-dejavu-core desktop-file-utils appstream groff-base
    libxml2-dev libzip-dev epubcheck libxml2-utils fortune-mod"
# Reading aloud: Qt TextToSpeech to build it; speech-dispatcher with espeak-ng's Russian voice and
# Qt's engine for it, and sox, for the test that records the speech into a sound file.
packages="$packages qt6-speech-dev qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng sox"
missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
