#!/usr/bin/env bash
# Configures and builds everything (core, standalone program, LV2 bundle, tests) into build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QUORVANE_BUILD_DIR:-$root/build}"
jobs="${QUORVANE_JOBS:-$(nproc)}"

source "$root/scripts/ccache-env.sh"
ccache --max-size=5G >/dev/null 2>&1 || true

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build_dir" --parallel "$jobs"
