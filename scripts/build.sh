#!/usr/bin/env bash
# Configures and builds everything (core, standalone program, LV2 bundle, tests) into build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QUORVANE_BUILD_DIR:-$root/build}"
jobs="${QUORVANE_JOBS:-$(nproc)}"

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/quorvane-ccache}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
ccache --max-size=5G >/dev/null 2>&1 || true

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build_dir" --parallel "$jobs"
