#!/usr/bin/env bash
# The standalone program where its settings cannot be written: under a file-size limit
# smaller than its saved state (a shell's `ulimit -f 8`), and with a link that leads round in a
# circle at the settings file's name. A knob turned, the program closed: it ends as it should
# (status 0, not killed by SIGXFSZ), leaves no temporary file behind, keeps what was at the
# settings file's name as it was and says on the standard error why the settings were not
# kept.
#   standalone_settings_not_kept.sh PROGRAM   (run it through scripts/in-xvfb.sh)
set -u
program="$1"
log="$HOME/standalone.log"; config="$HOME/.config"; settings="$config/Quorvane.settings"
mkdir -p "$config"
source "$(dirname "$0")/standalone_support.sh"
# In 1024-byte blocks, as bash counts them.
limit_blocks=8

# The program may make its window again as it starts, and makes it at a small size that the
# editor then gives it: `win`, WIDTH and HEIGHT of the window named Quorvane that is sized.
window_has_its_size() {
    local each
    for each in $(xdotool search --name '^Quorvane$' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$each" 2>/dev/null)" || continue
        [ "${WIDTH:-0}" -ge "$min_width" ] && { win=$each; return 0; }
    done
    return 1
}
# Narrower than the editor on any screen the tests use, wider than the window before it is sized.
min_width=400

# run_case WHAT LIMIT REASON: the program started under the file-size limit given (in blocks,
# or "unlimited"), a knob turned, the program closed.
run_case() {
    local what="$1" limit="$2" reason="$3"
    echo "== $what"
    QUORVANE_SAY_WHEN_PAINTED=1 bash -c 'ulimit -f "$1" && exec "$2"' limited "$limit" "$program" >"$log" 2>&1 &
    pid=$!
    eventually painted_or_gone
    editor_painted "$log" || fail "$what: the editor was not painted"
    eventually window_has_its_size || fail "$what: the window never took its size"
    # The wheel over the Drive knob (at the top right, where it lies in the window at its base
    # size) turns it.
    xdotool mousemove --window "$win" $((WIDTH * 801 / 931)) $((HEIGHT * 130 / 719)) click 4 click 4 click 4
    close_program

    local parts
    parts=$(find "$HOME" -name '.quorvane-*.part')
    [ -z "$parts" ] || fail "$what: temporary files were left behind: $parts"
    grep -q -F "Settings are not being kept: $reason" "$log" \
        || fail "$what: the program did not say why the settings were not kept"
}

# Under the limit, a settings file that the start could write stays whole.
run_case "a file-size limit" "$limit_blocks" "the file would exceed the file-size limit"
if [ -e "$settings" ]; then
    [ "$(stat -c %s "$settings")" -lt $((limit_blocks * 1024)) ] || fail "a settings file of the limit's size was kept"
    python3 -c 'import sys, xml.etree.ElementTree as ET; ET.parse(sys.argv[1])' "$settings" \
        || fail "the settings file was left cut short"
fi

rm -f "$settings"
ln -s Quorvane.settings "$settings"
run_case "a link circle at the settings file's name" unlimited "its links lead round in a circle"
[ "$(readlink "$settings")" = Quorvane.settings ] || fail "the link at the settings file's name was changed"
echo "closed cleanly, nothing left behind, the reason told"
