#!/usr/bin/env bash
# Sets up, builds and runs every test. This is what CI runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QUORVANE_BUILD_DIR:-$root/build}"

start=$(date +%s)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
built=$(date +%s)
echo "Build took $((built - start)) s"

cd "$build_dir"
status=0
ctest --output-on-failure --parallel "$(nproc)" --timeout 900 || status=$?
done_at=$(date +%s)
echo "Tests took $((done_at - built)) s"
exit $status
