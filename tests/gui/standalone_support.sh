# What the tests of the real standalone program's state boxes share (sourced, run through
# scripts/in-xvfb.sh): stand-ins for the desktop dialog programs, openbox, the program started
# and closed, its Options menu and the framework's file box driven with xdotool, and state
# files written and read as the program writes them.
#   Set `log` (where the program's output goes) before sourcing.

fail() { echo "FAIL: $*"; [ -f "$log" ] && cat "$log"; exit 1; }
for tool in openbox xdotool xprop python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done

# How long, in tenths of a second, a wait goes on before it takes what it waits for as a hang:
# a busy machine may stall the program for many seconds, and a wait that ends as soon as what
# it waits for comes costs nothing more when the test passes.
hang_limit_tenths=600

# Runs the command until it succeeds, at most for the hang limit; its status.
eventually() {
    for _ in $(seq 1 "$hang_limit_tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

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
eventually manager_runs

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

# Starts the program (with HOME as given, else the test's) and waits for its window: `win`.
start_program() {
    HOME="${1:-$HOME}" "$program" >"$log" 2>&1 &
    pid=$!
    win=$(window_named Quorvane)
    [ -n "$win" ] || fail "no Quorvane window appeared"
    sleep 1
}

# Clicks the close button at the right end of the program's title bar, once a second, until it
# closes.
close_program() {
    for _ in $(seq 1 $((hang_limit_tenths / 10))); do
        kill -0 "$pid" 2>/dev/null || break
        eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)" || break
        xdotool mousemove --window "$win" $((WIDTH - 16)) 13 click 1 2>/dev/null
        for _ in $(seq 1 10); do
            kill -0 "$pid" 2>/dev/null || break 2
            sleep 0.1
        done
    done
    kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; fail "the program did not close"; }
    wait "$pid" || fail "the program did not exit cleanly"
    pid=""
    no_dialog_program_ran
}

# The window named exactly `title`, waited for (at most as many tenths of a second as given,
# else for the hang limit); nothing when none came.
window_named() {
    for _ in $(seq 1 "${2:-$hang_limit_tenths}"); do
        xdotool search --name "^$1\$" 2>/dev/null | head -1 | grep . && return 0
        sleep 0.1
    done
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

# Opens a state box from the Options menu: open_box load|save. The Options button lies at the
# left of the program's title bar, the menu's items below it (a busy machine may drop the
# first click: click again). Sets `box`, `title` and the box's WIDTH and HEIGHT; the box must
# be transient for the program's window and modal to it.
open_box() {
    local item_y
    if [ "$1" = save ]; then title="Save current state"; item_y=56; else title="Load a saved state"; item_y=78; fi
    box=""
    for attempt in $(seq 1 10); do
        [ "$attempt" -gt 1 ] && sleep 1
        xdotool mousemove --window "$win" 30 13 click 1
        sleep 0.5
        xdotool mousemove --window "$win" 117 "$item_y" click 1
        # A click the busy machine dropped shows no box: try again after a while. A box that
        # comes later still is found by the next try (the menu cannot open behind it).
        box=$(window_named "$title" 100)
        [ -n "$box" ] && break
    done
    [ -n "$box" ] || fail "no box \"$title\" appeared"
    local owner
    owner=$(xprop -id "$box" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')
    [ "$((owner))" -eq "$win" ] || fail "\"$title\" is transient for '$owner', not for the program's window ($win)"
    xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "\"$title\" is not modal to the program's window"
    eval "$(xdotool getwindowgeometry --shell "$box")"
    # The list is read by now.
    sleep 0.5
}

# Types over the box's field, which lies 63 pixels above the box's bottom (the framework's layout).
type_name() {
    xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 63)) click 1
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
}

# Chooses a row by keys: a click on the list below its rows gives it the keyboard, then Home
# (the first row) or End (the last) highlights one, whose name the field then holds.
highlight_row() {
    xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 110)) click 1
    xdotool key "$1"
    sleep 0.2
}

# The Open or Save button, 57 pixels left of the box's right edge and 24 above its bottom.
click_ok_button() {
    xdotool mousemove --window "$box" $((WIDTH - 57)) $((HEIGHT - 24)) click 1
}

# A key as a person presses it, to whatever has the keyboard.
press() {
    xdotool key "$1"
    sleep 0.3
}
