#!/usr/bin/env bash
# Opens the real editor (the standalone program) on a virtual screen of the given size and
# writes a PNG of its whole window, title bar and OpenGL content included: the picture is
# taken from the X screen, not painted by the program. It says where the program placed its
# window (there is no window manager to move it) and whether it reaches past the screen.
#
#   scripts/screenshot.sh [-s WIDTHxHEIGHT] [-p PROGRAM] OUTPUT.png
#
# The screen is 1920x1080 unless -s says otherwise (try -s 1366x768 for a small laptop);
# the program is the standalone build in build/. Nothing touches your own configuration:
# the program runs with a temporary HOME (see in-xvfb.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
screen="1920x1080"
program="$root/build/Quorvane_artefacts/Release/Standalone/Quorvane"
while getopts "s:p:" option; do
    case "$option" in
        s) screen="$OPTARG" ;;
        p) program="$OPTARG" ;;
        *) sed -n '2,14p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -ne 1 ]; then
    sed -n '2,14p' "$0"; exit 2
fi
output="$(realpath -m "$1")"
program="$(realpath "$program")"

inner="$(mktemp)"
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<'INNER'
set -u
program="$1"; output="$2"; screen="$3"
log="$HOME/program.log"
"$program" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT

window=""
for _ in $(seq 1 300); do
    window=$(xdotool search --name '^Quorvane$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "no Quorvane window appeared"; cat "$log"; exit 1
fi

# Wait until the window's geometry has held for a second: the program sizes it to the
# fitted editor as it opens.
last=""; held=0
for _ in $(seq 1 600); do
    geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | tr '\n' ' ')
    # A busy machine can show the bare 128x128 window for a while before the editor sizes it.
    width=$(echo "$geometry" | sed -n 's/.*WIDTH=\([0-9]*\).*/\1/p')
    if [ "$geometry" = "$last" ] && [ "${width:-0}" -gt 128 ]; then held=$((held + 1)); else held=0; last="$geometry"; fi
    [ "$held" -ge 10 ] && break
    sleep 0.1
done
eval "$(xdotool getwindowgeometry --shell "$window")"
# Without a window manager the window stays where the program put it.
echo "the program placed its ${WIDTH}x${HEIGHT} window at $X,$Y"
screen_width="${screen%x*}"; screen_height="${screen#*x}"
if [ "$X" -lt 0 ] || [ "$Y" -lt 0 ] || [ $((X + WIDTH)) -gt "$screen_width" ] || [ $((Y + HEIGHT)) -gt "$screen_height" ]; then
    echo "the window reaches past the screen's edge: moved into the corner for the picture"
    xdotool windowmove "$window" 0 0; sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
fi
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "$output: the ${WIDTH}x${HEIGHT} window on a $screen screen"
INNER
bash "$root/scripts/in-xvfb.sh" "$screen" bash "$inner" "$program" "$output" "$screen"
