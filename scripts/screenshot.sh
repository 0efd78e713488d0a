#!/usr/bin/env bash
# Opens the real editor (the standalone program) on a virtual screen of the given size and
# writes a PNG of its whole window, title bar and OpenGL content included: the picture is
# taken from the X screen, not painted by the program, once the program says its editor's
# first frame is there (however long a busy machine takes, up to the hang limit of
# scripts/waiting.sh). It says where the program placed its window (there is no window
# manager to move it) and whether it reaches past the screen.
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
        *) sed -n '2,13p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -ne 1 ]; then
    sed -n '2,13p' "$0"; exit 2
fi
output="$(realpath -m "$1")"
program="$(realpath "$program")"

inner="$(mktemp)"
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<'INNER'
set -u
root="$1"; program="$2"; output="$3"; screen="$4"
source "$root/scripts/standalone-program.sh"
log="$HOME/program.log"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null' EXIT
# However long a busy machine takes to fit and paint the window, up to the hang limit.
start_program

eval "$(xdotool getwindowgeometry --shell "$win")"
# Without a window manager the window stays where the program put it.
echo "the program placed its ${WIDTH}x${HEIGHT} window at $X,$Y"
screen_width="${screen%x*}"; screen_height="${screen#*x}"
if [ "$X" -lt 0 ] || [ "$Y" -lt 0 ] || [ $((X + WIDTH)) -gt "$screen_width" ] || [ $((Y + HEIGHT)) -gt "$screen_height" ]; then
    echo "the window reaches past the screen's edge: moved into the corner for the picture"
    xdotool windowmove "$win" 0 0
    in_corner() { eval "$(xdotool getwindowgeometry --shell "$win")"; [ "$X" -eq 0 ] && [ "$Y" -eq 0 ]; }
    eventually in_corner || fail "the window did not move into the corner"
fi

# The window's pixels, taken again until two in a row agree: the wave view's OpenGL picture
# reaches the screen from a thread of its own, and a moved window paints what it uncovered.
last="$HOME/last.ppm"; next="$HOME/next.ppm"
capture() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "ppm:$1"; }
settled() {
    capture "$next" || return 1
    cmp -s "$next" "$last" && return 0
    mv "$next" "$last"
    return 1
}
capture "$last" || fail "the screen could not be read"
eventually settled || echo "the window's picture still changed after ${hang_limit_seconds} s: the last one is kept"
convert "$last" "$output" || exit 1
echo "$output: the ${WIDTH}x${HEIGHT} window on a $screen screen"
INNER
bash "$root/scripts/in-xvfb.sh" "$screen" bash "$inner" "$root" "$program" "$output" "$screen"
