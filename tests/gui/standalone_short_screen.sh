#!/usr/bin/env bash
# The standalone program on screens so low (under about 280 pixels) that the margin the fit
# leaves is smaller than the program's title bar: the window, title bar included, still opens
# whole on the screen.
#   standalone_short_screen.sh SCREENSHOT_SCRIPT PROGRAM
set -u
screenshot="$1"; program="$2"
picture="$(mktemp --suffix=.png)"
trap 'rm -f "$picture"' EXIT

for screen in 640x240 1366x260; do
    report="$(bash "$screenshot" -s "$screen" -p "$program" "$picture")" || { echo "$report"; exit 1; }
    echo "$report"
    # Without a window manager the window lies where the program placed it.
    if echo "$report" | grep -q "reaches past the screen's edge"; then
        echo "FAIL: on a $screen screen the window reaches past the screen's edge"
        exit 1
    fi
done
echo "whole on every screen"
