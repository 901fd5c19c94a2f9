#!/bin/sh
# Builds everything but the benchmarks with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs every test there, the window tests included. Qt and its web engine come
# uninstrumented from the system: what they leak by design is named, narrowly and with its
# reason, in scripts/sanitizer-suppressions.txt.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh build test clang
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DTARVIK_BUILD_BENCH=OFF
cmake --build build-asan
options="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/sanitizer-suppressions.txt:print_suppressions=0"
ASAN_OPTIONS="$options" ctest --test-dir build-asan --output-on-failure --label-exclude window
# The web engine deletes some of its objects through a base of another size: its own code,
# uninstrumented, so the sized-delete check is off for the window tests alone. The recording of
# real speech is left to the plain run: speech-dispatcher's client lists its thousands of voices
# with strstr, which the sanitizer's string checks make take minutes; our side of reading aloud
# runs here in read_aloud_test.
ASAN_OPTIONS="$options:new_delete_type_mismatch=0" \
    ctest --test-dir build-asan --output-on-failure --label-regex window --exclude-regex '^speech_recording_test$'
