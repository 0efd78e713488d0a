#!/usr/bin/env bash
# Builds a libFuzzer target with clang into build-fuzz/ and runs it:
#   scripts/fuzz.sh [runs] [libFuzzer options...]           the state path, seeded with the
#       default state, the factory presets, the states a host keeps for them and the largest
#       state in each form, at the caps
#   scripts/fuzz.sh settings [runs] [libFuzzer options...]  the standalone program's settings
#       file, seeded with the test settings files, one as the framework saves it and one at
#       every cap
# Each target writes its own seeds (QUORVANE_FUZZ_SEED_DIR). Several processes: add -fork=N
# (the runs count for all of them together). Every test build runs the same entry points
# briefly on their seeds (tests/fuzz/ReplayMain.cpp).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QUORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
target=quorvane_state_fuzzer
corpus="$build_dir/fuzz-corpus"
# The largest input each reads: an LV2 host's text of the largest state blob (1 MiB and its
# wrapper, as memory-block text: 1,398,122 bytes), and the largest settings file
# (StandaloneStart::maxFileBytes: 3,430,263 bytes). Each target writes a seed at these caps.
max_len=1400000
if [ "${1:-}" = settings ]; then
    target=quorvane_settings_fuzzer
    corpus="$build_dir/settings-corpus"
    max_len=3500000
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
fi
# The target's own seeds (no input run).
QUORVANE_FUZZ_SEED_DIR="$corpus" "$fuzzer" -runs=0 "$corpus" >/dev/null 2>&1

# Under the sanitizers one input takes some milliseconds; on a loaded machine the sanitizer's
# recycling of freed memory can stall one for most of a second, so only ten seconds make a
# finding. Most of the time goes to the sanitizer's allocator: a smaller quarantine, no filling
# of new blocks, short allocation stacks and no handing back of freed pages make a run some
# 40 % faster, finding the same faults.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:max_malloc_fill_size=0:malloc_context_size=3:allocator_release_to_os_interval_ms=-1}"
# By default libFuzzer holds inputs to the longest seed and raises that limit only slowly, never
# near the caps in a long run; -len_control=0 lets them take any length up to max_len from the
# start, so that mutations of the seeds at the caps go past them.
exec "$fuzzer" -runs="$runs" -max_len="$max_len" -len_control=0 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$@" "$corpus"
