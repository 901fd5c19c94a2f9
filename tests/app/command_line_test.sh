#!/bin/sh
# tarvik answers its command line without a display: help, version, and mistakes with status 2.
set -u
program=$1
version=$2
failed=0
# expect STATUS PATTERN ARGUMENT...: the run ends with STATUS and its output has a line matching PATTERN.
expect() {
    want=$1
    pattern=$2
    shift 2
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" 2>&1)
    status=$?
    if [ "$status" -ne "$want" ] || ! printf '%s\n' "$output" | grep -q -- "$pattern"; then
        echo "FAIL: tarvik $*: status $status, output: $output"
        failed=1
    fi
}
expect 0 "^tarvik $version\$" --version
expect 0 "^tarvik $version\$" -v
expect 0 '^Usage: tarvik \[options\]' --help
expect 0 '^  -v, --version' -h
expect 2 "^tarvik: Unknown option 'bogus'" --bogus
expect 2 '^See tarvik --help' --bogus
expect 2 "^tarvik: Unknown option 'help-all'" --help-all
expect 2 '^tarvik: unexpected argument extra' extra
exit $failed
