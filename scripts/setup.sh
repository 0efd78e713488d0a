#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quorvane needs.
# Quiet and quick when everything is already present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source
    libfftw3-dev libexpat1-dev
    libasound2-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libxcomposite-dev libfreetype-dev libfontconfig1-dev libgl-dev libgl1-mesa-dri
    libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    lv2-dev liblilv-dev lilv-utils jalv jackd2 libjack-jackd2-dev lame
    xvfb xauth x11-utils xdotool imagemagick
    # A window manager, for the tests of how boxes stack over their editor's window.
    openbox
    # The check that the committed resources match their generators.
    python3
    # A small font with CJK glyphs: the tests draw names in other scripts through the fallback fonts.
    fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
