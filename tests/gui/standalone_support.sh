# What the tests of the real standalone program's state boxes share (sourced, run through
# scripts/in-xvfb.sh): stand-ins for the desktop dialog programs, openbox, the program started
# and closed, its Options menu and the framework's file box driven with xdotool, and state
# files written and read as the program writes them.
#   Set `log` (where the program's output goes) before sourcing.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/standalone-program.sh"
for tool in openbox xdotool xprop python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done

# A desktop where a dialog program is installed: stand-ins for zenity and kdialog come first
# on PATH, each answering "(null)" (as zenity does for a name it cannot carry) and recording
# that it ran. The program's boxes are its own and run none (checked as the program closes).
stand_ins="$HOME/dialog-program-stand-ins"
dialog_runs="$stand_ins/runs"
mkdir -p "$stand_ins"
for name in zenity kdialog; do
    printf '#!/bin/sh\necho "$0 $*" >>"%s"\necho "(null)"\n' "$dialog_runs" >"$stand_ins/$name"
    chmod +x "$stand_ins/$name"
done
export PATH="$stand_ins:$PATH"

# No dialog program ran, and nothing named as one answers was written.
no_dialog_program_ran() {
    [ ! -e "$dialog_runs" ] || fail "a desktop dialog program ran: $(cat "$dialog_runs")"
    local answered
    answered=$(find "$HOME" -name '(null)' 2>/dev/null)
    [ -z "$answered" ] || fail "a file named as a dialog program answers was written: $answered"
}

openbox --sm-disable >/dev/null 2>&1 &
manager=$!
pid=""
trap 'kill "$manager" 2>/dev/null; [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null' EXIT
manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
eventually manager_runs || fail "openbox did not start"

# A state as the program writes one (its header, the document and a NUL), from the document
# in `init` with the preset name changed: write_state INIT_XML FILE "Preset Name".
write_state() {
    python3 - "$1" "$2" "$3" <<'PY'
import struct, sys
text = open(sys.argv[1], "rb").read().replace(b'presetName="Init"', b'presetName="' + sys.argv[3].encode() + b'"', 1)
open(sys.argv[2], "wb").write(struct.pack("<II", 0x21324356, len(text)) + text + b"\0")
PY
}

# The preset name of a state file, or nothing when the file holds no state.
preset_name_of() {
    python3 - "$1" <<'PY' 2>/dev/null
import struct, sys, xml.etree.ElementTree as ET
blob = open(sys.argv[1], "rb").read()
magic, size = struct.unpack("<II", blob[:8])
if magic == 0x21324356:
    print(ET.fromstring(blob[8:8 + size]).get("presetName"))
PY
}

# The window named exactly `title`, waited for up to the hang limit; nothing when none came.
window_named() {
    eventually window_named_now "$1"
}

# Whether the window has the keyboard: keys typed go where the X server's focus is when they
# are sent, so a key for a window that has just opened waits until it has the focus.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
until_focused() {
    eventually has_focus "$1" || fail "the window $1 did not get the keyboard"
}

# Closes the program as a person would; by then no dialog program may have run.
close_program() {
    close_by_title_bar
    no_dialog_program_ran
}

no_window_named() { ! xdotool search --name "^$1\$" >/dev/null 2>&1; }

# Waits until no window is named `title`.
until_gone() {
    eventually no_window_named "$1" || fail "\"$1\" stayed open"
}

# The file holds a state with a preset name (any one, or the one given).
holds_state() {
    local name
    name=$(preset_name_of "$1")
    [ -n "$name" ] && { [ -z "${2:-}" ] || [ "$name" = "$2" ]; }
}

# The framework takes no click on a menu item in the menu's first quarter second (so that the
# click that opened it picks nothing): a click waits this long after the menu shows.
menu_click_guard=0.3

# Opens a state box from the Options menu: open_box load|save. The Options button lies at the
# left of the program's title bar, the menu's items below it. Sets `box`, `title` and the
# box's WIDTH and HEIGHT; the box must be transient for the program's window, modal to it,
# and have the keyboard.
open_box() {
    local item_y
    if [ "$1" = save ]; then title="Save current state"; item_y=56; else title="Load a saved state"; item_y=78; fi
    xdotool mousemove --window "$win" 30 13 click 1
    [ -n "$(window_named menu)" ] || fail "the Options menu did not open"
    sleep "$menu_click_guard"
    xdotool mousemove --window "$win" 117 "$item_y" click 1
    box=$(window_named "$title")
    [ -n "$box" ] || fail "no box \"$title\" appeared"
    local owner
    owner=$(xprop -id "$box" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')
    [ "$((owner))" -eq "$win" ] || fail "\"$title\" is transient for '$owner', not for the program's window ($win)"
    xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "\"$title\" is not modal to the program's window"
    eval "$(xdotool getwindowgeometry --shell "$box")"
    until_focused "$box"
}

# Types over the box's field, which lies 63 pixels above the box's bottom (the framework's layout).
type_name() {
    xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 63)) click 1
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
}

# Whether the box's list shows its rows: the framework reads the folder on a thread of its
# own. A row's file icon, light on the list's dark ground, lies 33 to 43 pixels from the box's
# left; the rows from the first or second on lie between 100 pixels from the box's top (below
# the folder's path, whatever message stands above it) and 90 from its bottom.
list_shown() {
    local level
    level=$(import -window root -crop "11x$((HEIGHT - 190))+$((X + 33))+$((Y + 100))" +repage -colorspace Gray \
        -format '%[fx:maxima]' info:) || return 1
    awk -v l="$level" 'BEGIN { exit !(l > 0.7) }'
}

# Chooses a row by keys, once the list shows its rows (two at least): a click on the list
# below its rows gives it the keyboard, then Home (the first row) or End (the last) highlights
# one, whose name the field then holds.
highlight_row() {
    eventually list_shown || fail "the box \"$title\" listed no file"
    xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 110)) click 1
    xdotool key "$1"
}

# The Open or Save button, 57 pixels left of the box's right edge and 24 above its bottom.
click_ok_button() {
    xdotool mousemove --window "$box" $((WIDTH - 57)) $((HEIGHT - 24)) click 1
}

# A key as a person presses it, once the given window has the keyboard: press KEY WINDOW.
press() {
    until_focused "$2"
    xdotool key "$1"
}
