#!/usr/bin/env bash
# Builds a libFuzzer target with clang into build-fuzz/ and runs it:
#   scripts/fuzz.sh [runs] [libFuzzer options...]           the XML reader, seeded with the
#                                                            default state and the factory presets
#   scripts/fuzz.sh settings [runs] [libFuzzer options...]  the standalone program's settings
#       file, seeded with the test settings files and one as the framework saves it
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QUORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
target=quorvane_xml_fuzzer
corpus="$build_dir/fuzz-corpus"
if [ "${1:-}" = settings ]; then
    target=quorvane_settings_fuzzer
    corpus="$build_dir/settings-corpus"
    shift
fi
runs="${1:-1000000}"
shift || true

source "$root/scripts/ccache-env.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUORVANE_BUILD_TESTS=OFF -DQUORVANE_FUZZ=ON >/dev/null
cmake --build "$build_dir" --target "$target" --parallel "${QUORVANE_JOBS:-$(nproc)}"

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
fi

# Inputs up to three times a real preset. Under the sanitizers one takes some milliseconds; on
# a loaded machine the sanitizer's recycling of freed memory can stall one for most of a
# second, so only ten seconds make a finding. A smaller quarantine keeps those stalls short.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=64}"
exec "$(find "$build_dir" -type f -name "$target" -perm -u+x | head -n 1)" \
    -runs="$runs" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@" "$corpus"
