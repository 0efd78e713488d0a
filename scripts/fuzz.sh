#!/usr/bin/env bash
# Builds a libFuzzer target with clang into build-fuzz/ and runs it:
#   scripts/fuzz.sh [runs] [libFuzzer options...]           the state path, seeded with the
#       default state, the factory presets and the states a host keeps for them
#   scripts/fuzz.sh settings [runs] [libFuzzer options...]  the standalone program's settings
#       file, seeded with the test settings files and one as the framework saves it
# Several processes: add -fork=N (the runs count for all of them together).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QUORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
target=quorvane_state_fuzzer
corpus="$build_dir/fuzz-corpus"
max_len=196608 # the largest real state text and more
if [ "${1:-}" = settings ]; then
    target=quorvane_settings_fuzzer
    corpus="$build_dir/settings-corpus"
    max_len=65536
    shift
fi
runs="${1:-1000000}"
shift || true

# clang (with libFuzzer) from Debian.
if ! command -v clang++ >/dev/null 2>&1; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang >/dev/null
fi

source "$root/scripts/ccache-env.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUORVANE_BUILD_TESTS=OFF -DQUORVANE_FUZZ=ON >/dev/null
cmake --build "$build_dir" --target "$target" --parallel "${QUORVANE_JOBS:-$(nproc)}"
fuzzer="$(find "$build_dir" -type f -name "$target" -perm -u+x | head -n 1)"

mkdir -p "$corpus"
if [ "$target" = quorvane_settings_fuzzer ]; then
    cp "$root"/tests/host/*.settings "$corpus/"
    # The framework's memory-block text of its binary state wrapper around the default state.
    python3 - "$root/src/resources/Init.xml" "$corpus/saved.settings" <<'PY'
import struct, sys
text = open(sys.argv[1], 'rb').read()
state = struct.pack('<II', 0x21324356, len(text) + 1) + text + b'\0'
alphabet = '.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+'
bits = int.from_bytes(state, 'little')
encoded = ''.join(alphabet[(bits >> (6 * i)) & 63] for i in range((8 * len(state) + 5) // 6))
open(sys.argv[2], 'w').write(
    '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n'
    '  <VALUE name="audioSetup">\n    <DEVICESETUP deviceType="ALSA" audioOutputDeviceName="Built-in Audio" '
    'audioInputDeviceName="" audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>\n  </VALUE>\n'
    '  <VALUE name="shouldMuteInput" val="1"/>\n'
    f'  <VALUE name="filterState" val="{len(state)}.{encoded}"/>\n'
    '  <VALUE name="windowX" val="40"/>\n  <VALUE name="windowY" val="60"/>\n</PROPERTIES>\n')
PY
else
    cp "$root/src/resources/Init.xml" "$corpus/"
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
        "$root/src/resources/FactoryPresets.zip" "$corpus/factory"
    find "$corpus/factory" -type f -name '*.quorvanePreset' -exec mv -t "$corpus" {} +
    rm -rf "$corpus/factory"
    # The states the instance saves for each of them, as blobs and texts (no input run).
    QUORVANE_FUZZ_SEED_DIR="$corpus" "$fuzzer" -runs=0 "$corpus" >/dev/null 2>&1
fi

# Under the sanitizers one input takes some milliseconds; on a loaded machine the sanitizer's
# recycling of freed memory can stall one for most of a second, so only ten seconds make a
# finding. Most of the time goes to the sanitizer's allocator: a smaller quarantine, no filling
# of new blocks, short allocation stacks and no handing back of freed pages make a run some
# 40 % faster, finding the same faults.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:max_malloc_fill_size=0:malloc_context_size=3:allocator_release_to_os_interval_ms=-1}"
exec "$fuzzer" -runs="$runs" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@" "$corpus"
