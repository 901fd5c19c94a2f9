#!/bin/sh
# Reading aloud end to end: speech-dispatcher, started with a configuration of a temporary home,
# plays through ALSA into a sound file (a "type file" PCM of ~/.asoundrc); the reader reads a text
# aloud twice, and sox must find a second and more of sound in the file.
# Usage: speech_recording_test.sh TEST_PROGRAM
set -eu
program=$1
home=$(mktemp -d)
daemon=""
# speech-dispatcher and its modules form a process group of their own, ended together; one held
# up by its sound output may need the second signal.
finish() {
    if [ -n "$daemon" ]; then
        kill -TERM "-$daemon" 2>/dev/null || true
        for _ in $(seq 20); do kill -0 "-$daemon" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "-$daemon" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap finish EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_RUNTIME_DIR" "$home/log"
chmod 700 "$XDG_RUNTIME_DIR"
recording="$home/speech.wav"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "alsa"
AudioALSADevice "tofile"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "ru"
LogLevel 3
LogDir "$home/log"
CONF
cat >"$home/.asoundrc" <<CONF
pcm.tofile { type file slave.pcm "null" file "$recording" format "wav" }
CONF
socket="$XDG_RUNTIME_DIR/speechd.sock"
setsid speech-dispatcher --run-single --communication-method unix_socket --socket-path "$socket" \
    --pid-file "$home/speechd.pid" --timeout 120 &
daemon=$!
for _ in $(seq 100); do [ -S "$socket" ] && break; sleep 0.1; done
# The reader reaches it at its socket; the window test gives itself other folders.
SPEECHD_ADDRESS="unix_socket:$socket" TARVIK_RECORDING="$recording" QT_QPA_PLATFORM=offscreen "$program"
stats=$(sox --ignore-length "$recording" -n stat 2>&1)
echo "$stats"
seconds=$(echo "$stats" | awk '/^Length \(seconds\)/ { print $3 }')
rms=$(echo "$stats" | awk '/^RMS +amplitude/ { print $3 }')
awk -v s="$seconds" -v r="$rms" 'BEGIN { exit !(s > 1.0 && r > 0.01) }' || {
    echo "no speech in $recording: $seconds s, RMS amplitude $rms" >&2
    exit 1
}
