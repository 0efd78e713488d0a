#!/usr/bin/env bash
# Builds the state path's libFuzzer target with clang into build-fuzz/ and runs it, seeded with
# the default state, the factory presets and the states a host keeps for them:
# scripts/fuzz.sh [runs] [libFuzzer options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QUORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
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
cmake --build "$build_dir" --target quorvane_state_fuzzer --parallel "${QUORVANE_JOBS:-$(nproc)}"
fuzzer="$(find "$build_dir" -type f -name quorvane_state_fuzzer -perm -u+x | head -n 1)"

corpus="$build_dir/fuzz-corpus"
mkdir -p "$corpus"
cp "$root/src/resources/Init.xml" "$corpus/"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
    "$root/src/resources/FactoryPresets.zip" "$corpus/factory"
find "$corpus/factory" -type f -name '*.quorvanePreset' -exec mv -t "$corpus" {} +
rm -rf "$corpus/factory"
# The states the instance saves for each of them, as blobs and texts (no input run).
QUORVANE_FUZZ_SEED_DIR="$corpus" "$fuzzer" -runs=0 "$corpus" >/dev/null 2>&1

# Inputs up to the largest real state text and more. Under the sanitizers one takes some
# milliseconds; on a loaded machine the sanitizer's recycling of freed memory can stall one for
# most of a second, so only ten seconds make a finding. Most of the time goes to the sanitizer's
# allocator: a smaller quarantine, no filling of new blocks, short allocation stacks and no
# handing back of freed pages make a run some 40 % faster, finding the same faults.
# Several processes: add -fork=N (the runs count for all of them together).
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:max_malloc_fill_size=0:malloc_context_size=3:allocator_release_to_os_interval_ms=-1}"
exec "$fuzzer" -runs="$runs" -max_len=196608 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@" "$corpus"
