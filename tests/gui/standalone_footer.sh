#!/usr/bin/env bash
# The standalone program on a 1366x768 screen: its window fits itself to the editor's
# fitted size (929 x 691 plus the program's own title bar and frame), opens whole on the
# screen (placed for the fitted size, not for the base size), and the footer shows
# at the bottom: two white border rows 36 pixels apart (the footer's height at that
# scale) and the white version text at its right end.
#   standalone_footer.sh SCREENSHOT_SCRIPT PROGRAM
set -u
screenshot="$1"; program="$2"
picture="$(mktemp --suffix=.png)"
trap 'rm -f "$picture"' EXIT

report="$(bash "$screenshot" -s 1366x768 -p "$program" "$picture")" || { echo "$report"; exit 1; }
echo "$report"
read -r width height < <(identify -format '%w %h\n' "$picture")
echo "window picture: ${width}x${height}"
fail() { echo "FAIL: $*"; exit 1; }
[ "$width" -ge 929 ] && [ "$width" -le 935 ] || fail "window width $width, expected the editor's 929 plus at most a frame"
[ "$height" -ge 691 ] && [ "$height" -le 740 ] || fail "window height $height, expected the editor's 691 plus a title bar"
# Without a window manager the window lies where the program placed it.
if echo "$report" | grep -q "reaches past the screen's edge"; then
    fail "the window opened partly off the 1366x768 screen"
fi

# The white rows in the middle column of the bottom 48 rows, counted from the top.
column=$((width / 2))
white_rows=()
y=$((height - 48))
while read -r level; do
    if awk -v l="$level" 'BEGIN { exit !(l > 0.9) }'; then white_rows+=("$y"); fi
    y=$((y + 1))
done < <(convert "$picture" -crop "1x48+$column+$((height - 48))" +repage -colorspace Gray \
             -depth 16 txt:- | awk -F'[(),]' 'NR > 1 { print $3 / 65535 }')
echo "white rows at the bottom: ${white_rows[*]:-none}"
[ "${#white_rows[@]}" -ge 2 ] || fail "no footer frame at the bottom"
top="${white_rows[0]}"; bottom="${white_rows[-1]}"
[ $((bottom - top)) -eq 35 ] || fail "footer rows $top and $bottom are not 36 pixels apart"

# The version text: bright pixels in the right end of the footer, between its frame rows.
text=$(convert "$picture" -crop "100x30+$((width - 110))+$((top + 3))" +repage -colorspace Gray -threshold 70% -format '%[fx:mean]' info:)
echo "bright share where the version text is: $text"
awk -v t="$text" 'BEGIN { exit !(t > 0.005) }' || fail "no version text at the right end of the footer"
echo "footer shown"
