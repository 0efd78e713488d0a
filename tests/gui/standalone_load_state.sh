#!/usr/bin/env bash
# "Load a saved state..." and "Save current state..." in the standalone program, where a
# desktop dialog program is installed, under a window manager (openbox): the program's own boxes
# open over the program's window, transient for it, with the last state file highlighted.
#   1. garbage.bin typed over the highlighted state1.bin and Open: refused, so the sound stays.
#   2. The save box offers state1.bin, the last state read, never the refused garbage.bin; the
#      question before it is overwritten starts on Cancel: Return, Return replaces nothing.
#      Return, Tab, Return overwrites state1.bin with what plays (still the start's sound).
#   3. state3.bin typed over the highlighted row and Return: loaded.
# The sound and the last file, which the program saves when it closes, tell what it took.
#   standalone_load_state.sh PROGRAM INIT_XML   (run it through scripts/in-xvfb.sh)
set -u
program="$1"; init="$2"
states="$HOME/states"; settings="$HOME/.config/Quorvane.settings"; log="$HOME/standalone.log"
mkdir -p "$states" "$HOME/.config"
source "$(dirname "$0")/standalone_support.sh"

# Two states that differ in their preset name, and 3,000 bytes that are none.
write_state "$init" "$states/state1.bin" "State One"
write_state "$init" "$states/state3.bin" "State Three"
python3 -c 'import random, sys; r = random.Random(69); open(sys.argv[1], "wb").write(bytes(r.getrandbits(8) for _ in range(3000)))' \
    "$states/garbage.bin"
garbage_sum=$(md5sum <"$states/garbage.bin")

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

# The boxes open with the last file chosen highlighted: state1.bin at the start.
printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="lastStateFile" val="%s"/>\n</PROPERTIES>\n' \
    "$states/state1.bin" >"$settings"
start_program

open_box load
type_name garbage.bin
click_ok_button
until_gone "$title"

open_box save
press Return "$box"
question=$(window_named "File already exists")
[ -n "$question" ] || fail "the save box did not ask before overwriting the file in its field"
press Return "$question"
until_gone "File already exists"
[ -n "$(window_named "$title")" ] || fail "Return on the question's Cancel closed the save box"
[ "$(md5sum <"$states/garbage.bin")" = "$garbage_sum" ] || fail "Return, Return replaced the refused garbage.bin"
[ "$(preset_name_of "$states/state1.bin")" = "State One" ] || fail "Return, Return replaced state1.bin"
press Return "$box"
question=$(window_named "File already exists")
[ -n "$question" ] || fail "no question the second time"
press Tab "$question"
press Return "$question"
until_gone "$title"
eventually holds_state "$states/state1.bin" Init
[ "$(preset_name_of "$states/state1.bin")" = Init ] \
    || fail "state1.bin holds '$(preset_name_of "$states/state1.bin")', not the start's sound: the save box offered another file, or garbage.bin was loaded"
[ "$(md5sum <"$states/garbage.bin")" = "$garbage_sum" ] || fail "garbage.bin was overwritten"

open_box load
type_name state3.bin
press Return "$box"
until_gone "$title"

close_program
grep -q "val=\"$states/state3.bin\"" "$settings" || fail "the last file is not state3.bin, the last state read"
sound=$(saved_sound)
[ "$sound" = "State Three" ] || fail "the sound is '$sound', not state3.bin's"
echo "garbage.bin typed and Open was refused and not offered to the save box, whose question started on Cancel;" \
     "state3.bin typed and Return loaded it"
