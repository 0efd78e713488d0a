#!/usr/bin/env bash
# Remakes every embedded resource under src/resources/ in dependency order: the fonts first
# (the images set their text in Michroma), the waves before the icons (the LFO icons trace the
# LFO waves). The outputs are committed; the build never runs this.
#
# Needs: npm (fonts), Python 3 (waves, icons), Debian's /usr/bin/python3 with python3-pil (images).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/fetch_fonts.sh"
python3 "$here/make_waves.py"
python3 "$here/make_icons.py"
/usr/bin/python3 "$here/make_images.py"
