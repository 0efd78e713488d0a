#!/usr/bin/env bash
# Remakes every embedded resource under src/resources/ in dependency order: the fonts first
# (the images set their text in Michroma), the waves before the icons (the LFO icons trace the
# LFO waves), the default state before the factory presets (the preset "Init" is the default
# state's own file). The outputs are committed; the build never runs this, and the test
# GeneratedResourcesMatchTheirGenerators (tools/check_resources.py) fails while a committed
# output differs from what its generator makes.
#
# Usage: make_resources.sh [path of quorvane_layout_dump]   (default: build/tools/...; build first)
# Needs: npm (fonts), Python 3 (waves, icons, default state, presets), Debian's /usr/bin/python3
# with python3-pil (images).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dump="${1:-$here/../build/tools/quorvane_layout_dump}"
bash "$here/fetch_fonts.sh"
python3 "$here/make_waves.py"
python3 "$here/make_icons.py"
/usr/bin/python3 "$here/make_images.py"
python3 "$here/make_init_state.py" "$dump"
python3 "$here/make_factory_presets.py" "$dump"
