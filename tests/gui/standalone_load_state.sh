#!/usr/bin/env bash
# "Load a saved state..." in the standalone program where no desktop dialog program answers,
# under a window manager (openbox): the framework's own box opens over the program's window,
# transient for it, with the file last loaded highlighted. A name typed in its field is what
# is chosen, however it is chosen: state3.bin typed (state1.bin highlighted) and Return, then
# garbage.bin typed (state3.bin highlighted) and a click on Open. The sound and the last file
# chosen, which the program saves when it closes, tell what it took.
#   standalone_load_state.sh PROGRAM INIT_XML   (run it through scripts/in-xvfb.sh)
set -u
program="$1"; init="$2"
states="$HOME/states"; settings="$HOME/.config/Quorvane.settings"; log="$HOME/standalone.log"
mkdir -p "$states" "$HOME/.config"
fail() { echo "FAIL: $*"; [ -f "$log" ] && cat "$log"; exit 1; }
for tool in openbox xdotool xprop python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done

# Two states that differ in their preset name, written as the program writes a state, and
# 3,000 bytes that are none.
python3 - "$init" "$states" <<'PY'
import random, struct, sys
text = open(sys.argv[1], "rb").read()
for file, name in (("state1.bin", b"State One"), ("state3.bin", b"State Three")):
    named = text.replace(b'presetName="Init"', b'presetName="' + name + b'"', 1)
    open(sys.argv[2] + "/" + file, "wb").write(struct.pack("<II", 0x21324356, len(named)) + named + b"\0")
noise = random.Random(69)
open(sys.argv[2] + "/garbage.bin", "wb").write(bytes(noise.getrandbits(8) for _ in range(3000)))
PY

# The preset name of the state the program saved in its settings when it closed.
saved_sound() {
    python3 - "$settings" <<'PY'
import sys, xml.etree.ElementTree as ET
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
values = {v.get("name"): v.get("val") for v in ET.parse(sys.argv[1]).getroot().iter("VALUE")}
size, chars = values["filterState"].split(".", 1)
bits = 0
for i, c in enumerate(chars):
    bits |= table.index(c) << (6 * i)
blob = (bits & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")
print(ET.fromstring(blob[8:8 + int.from_bytes(blob[4:8], "little")]).get("presetName"))
PY
}

# No desktop dialog program answers, whatever the machine has installed: the framework looks
# for zenity and kdialog with `which`, and this `which`, first on PATH, finds neither.
mkdir -p "$HOME/no-dialog-programs"
cat >"$HOME/no-dialog-programs/which" <<'WHICH'
#!/bin/sh
for name in "$@"; do
    case "$name" in zenity|kdialog) exit 1 ;; esac
done
PATH="${PATH#*:}"
exec which "$@"
WHICH
chmod +x "$HOME/no-dialog-programs/which"
export PATH="$HOME/no-dialog-programs:$PATH"

openbox --sm-disable >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null' EXIT
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done

# The box opened from the Options menu, `typed` typed into its field and chosen with `choice`
# (Return or Open).
choose() {
    local typed="$1" choice="$2" box=""
    # The Options button at the left of the program's title bar, then the menu's
    # "Load a saved state..." (a busy machine may drop the first click: click again).
    for attempt in $(seq 1 10); do
        [ "$attempt" -gt 1 ] && sleep 1
        xdotool mousemove --window "$win" 30 13 click 1
        sleep 0.5
        xdotool mousemove --window "$win" 117 78 click 1
        for _ in $(seq 1 20); do
            box=$(xdotool search --name '^Load a saved state$' 2>/dev/null | head -1)
            [ -n "$box" ] && break 2
            sleep 0.1
        done
    done
    [ -n "$box" ] || fail "no box for a saved state appeared"
    local owner
    owner=$(xprop -id "$box" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')
    [ "$((owner))" -eq "$win" ] || fail "the box is transient for '$owner', not for the program's window ($win)"
    xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the box is not modal to the program's window"
    eval "$(xdotool getwindowgeometry --shell "$box")"
    # The field lies 63 pixels above the box's bottom, the Open button 24 (the framework's
    # layout); the list is read by now.
    sleep 0.5
    xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 63)) click 1
    xdotool key ctrl+a
    xdotool type --delay 20 "$typed"
    if [ "$choice" = Return ]; then
        xdotool key Return
    else
        xdotool mousemove --window "$box" $((WIDTH - 57)) $((HEIGHT - 24)) click 1
    fi
    for _ in $(seq 1 50); do
        xdotool search --name '^Load a saved state$' >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the box stayed open after $choice"
}

# The box opens with the last file chosen highlighted: state1.bin at the start.
printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="lastStateFile" val="%s"/>\n</PROPERTIES>\n' \
    "$states/state1.bin" >"$settings"
"$program" >"$log" 2>&1 &
pid=$!
win=""
for _ in $(seq 1 150); do
    win=$(xdotool search --name '^Quorvane$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.2
done
[ -n "$win" ] || fail "no Quorvane window appeared"

choose state3.bin Return
choose garbage.bin Open

# The close button at the right end of the program's title bar, until it closes.
for _ in $(seq 1 20); do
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

# The last file chosen is garbage.bin, typed over the highlighted state3.bin and opened with a
# click on Open; it was refused, and the sound is still state3.bin's, which was typed over
# the highlighted state1.bin and chosen with Return.
grep -q "val=\"$states/garbage.bin\"" "$settings" || fail "Open did not choose the typed garbage.bin"
sound=$(saved_sound)
[ "$sound" = "State Three" ] || fail "the sound is '$sound', not state3.bin's"
echo "state3.bin typed and Return loaded it; garbage.bin typed and Open chose it and was refused"
