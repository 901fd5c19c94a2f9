#!/bin/sh
# Installs the Debian 12 packages that Tarvik needs for what is named, when missing:
#   build    build the programs and the sample bases, and run them (scripts/run.sh)
#   test     build and run the tests and the benchmarks (scripts/test.sh, with build)
#   format   check the C++ files' format (scripts/check-format.sh)
#   clang    the fuzz targets and the sanitizer build (scripts/fuzz.sh, test-sanitizers.sh)
#   package  make and check the Debian packages (scripts/package.sh)
# With no name, all of them. Waits for another apt (unattended-upgrades on a fresh machine)
# to let go of its lock, and counts a package as dpkg does: installed, or waiting only for
# triggers.
#   sh scripts/install-deps.sh [build|test|format|clang|package]...
set -eu

# One list for each need, one package a line; the README's table of dependencies says why.
build_packages="
    cmake
    ninja-build
    g++
    pkg-config
    zlib1g-dev
    libdeflate-dev
    libxml2-dev
    libzip-dev
    libcairo2-dev
    libpng-dev
    qt6-base-dev
    libqt6opengl6-dev
    qt6-webengine-dev
"
run_packages="
    qt6-translations-l10n
    fonts-dejavu-core
"
test_packages="
    libgtest-dev
    libbenchmark-dev
    desktop-file-utils
    appstream
    groff-base
    mandoc
    epubcheck
    default-jdk-headless
    libxml2-utils
    fortune-mod
"
format_packages="
    clang-format
"
clang_packages="
    clang
    libclang-rt-14-dev
"
package_packages="
    dpkg-dev
    debhelper
    lintian
"

# Reading aloud: Qt TextToSpeech builds it; speech-dispatcher with espeak-ng's Russian voice and
# Qt's engine for it speak, and sox checks the test's recording of the speech.
build_packages="$build_packages qt6-speech-dev"
run_packages="$run_packages qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng"
test_packages="$test_packages sox"

wanted=""
for need in "${@:-build test format clang package}"; do
    for name in $need; do
        case $name in
        build) wanted="$wanted $build_packages $run_packages" ;;
        test) wanted="$wanted $test_packages" ;;
        format) wanted="$wanted $format_packages" ;;
        clang) wanted="$wanted $clang_packages" ;;
        package) wanted="$wanted $package_packages" ;;
        *)
            echo "install-deps.sh: no need called $name (build, test, format, clang, package)" >&2
            exit 2
            ;;
        esac
    done
done

missing=""
for package in $wanted; do
    case $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) in
    installed | triggers-pending | triggers-awaited) ;;
    *) missing="$missing $package" ;;
    esac
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# apt-get update does not wait for the lists' lock as install waits for dpkg's: it is asked
# again while another apt holds that lock, for as long as install waits (900 s).
tries=180
while ! errors=$($sudo apt-get update -qq 2>&1 >/dev/null); do
    tries=$((tries - 1))
    case $errors in
    *"Could not get lock"*) [ "$tries" -gt 0 ] ;;
    *) false ;;
    esac || {
        echo "$errors" >&2
        exit 100
    }
    [ "$tries" -lt 179 ] || echo "Waiting for another apt to finish"
    sleep 5
done
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends $missing
