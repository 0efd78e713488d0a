#!/usr/bin/env bash
# Sets up, builds, installs the LV2 bundle into ~/.lv2 and starts the standalone program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QUORVANE_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
mkdir -p "$HOME/.lv2"
rm -rf "$HOME/.lv2/Quorvane.lv2"
cp -r "$build_dir/Quorvane_artefacts/Release/LV2/Quorvane.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.lv2/Quorvane.lv2"
exec "$build_dir/Quorvane_artefacts/Release/Standalone/Quorvane"
