#!/usr/bin/env bash
# The standalone program's state boxes under a home folder whose name is not UTF-8, for the
# lead byte of a sequence of three (h\xE9) and of four (h\xF0): the framework's string code
# steps over the bytes after it, so a box in that home folder, or in its Documents, wrote and
# read other files than the one named ("newstate" became "/wstate"). Each box opens in the
# folder above the home folder instead, where every name is UTF-8, and what it saves or loads,
# by a typed name or by a row, is the file named there:
#   1. "Save current state...", newstate typed, Return: newstate in the folder shown.
#   2. "Load a saved state...", one.bin typed, Return; saved as read-one, which holds its sound.
#   3. "Save current state..." on the row h (a file beside the home folder), Return, Tab,
#      Return to overwrite: h holds the state, the home folder's Documents/old.bin is untouched.
#   4. "Load a saved state..." on the row three.bin, Return; saved as read-three.
# Nothing else is made or changed, in the scratch folder or at the root.
#   standalone_latin1_home_boxes.sh PROGRAM INIT_XML   (run it through scripts/in-xvfb.sh)
set -u
program="$1"; init="$2"
log="$HOME/standalone.log"
source "$(dirname "$0")/standalone_support.sh"

# Where the framework's cut paths led (as root the state was written there): the end of a
# name typed, or the writer's temporary file, at the root. Other programs may make other names.
at_root_before=$(ls -A / | sort)
typed_names="newstate read-one read-three"
nothing_new_at_root() {
    local entry typed
    for entry in $(comm -13 <(echo "$at_root_before") <(ls -A / | sort)); do
        [[ "$entry" = .quorvane-* ]] && fail "a temporary file of the writer at the root: /$entry"
        for typed in $typed_names; do
            [[ "$typed" = *"$entry" ]] && fail "/$entry was written at the root for \"$typed\""
        done
    done
}

# Saves the current sound under a typed name and waits until it is there.
save_as() {
    open_box save
    type_name "$1"
    press Return "$box"
    until_gone "$title"
    eventually holds_state "$scratch/$1"
    nothing_new_at_root
    [ -n "$(preset_name_of "$scratch/$1")" ] || fail "\"$1\" typed in the save box wrote no state in $scratch"
}

round=0
for name in h$'\xE9' h$'\xF0'; do
    round=$((round + 1))
    scratch="$HOME/x$round"
    home="$scratch/$name"
    mkdir -p "$home/Documents"
    echo "the user's" >"$home/Documents/old.bin"
    echo "the user's" >"$scratch/h"
    write_state "$init" "$scratch/one.bin" "State One"
    write_state "$init" "$scratch/three.bin" "State Three"
    echo "home folder $(printf '%q' "$home")"

    # The notice that nothing is kept in such a home folder stays open: it takes the keyboard
    # from the window's Options button only after a while (the framework tells of focus
    # changes later), so a key for it could press that button instead, and the boxes, windows
    # of their own, take no key or click of it.
    start_program "$home"

    save_as newstate
    [ "$(preset_name_of "$scratch/newstate")" = Init ] || fail "newstate holds no state of the start's sound"

    open_box load
    type_name one.bin
    press Return "$box"
    until_gone "$title"
    save_as read-one
    [ "$(preset_name_of "$scratch/read-one")" = "State One" ] || fail "one.bin typed was not loaded"

    # The rows: h, newstate, one.bin, read-one, three.bin.
    open_box save
    highlight_row Home
    press Return "$box"
    question=$(window_named "File already exists")
    [ -n "$question" ] || fail "the row h was saved over without a question"
    press Tab "$question"
    press Return "$question"
    until_gone "$title"
    eventually holds_state "$scratch/h"
    [ "$(preset_name_of "$scratch/h")" = "State One" ] || fail "the row h was not overwritten with the state"

    open_box load
    highlight_row End
    press Return "$box"
    until_gone "$title"
    save_as read-three
    [ "$(preset_name_of "$scratch/read-three")" = "State Three" ] || fail "the row three.bin was not loaded"

    close_program
    nothing_new_at_root

    made=$(cd "$scratch" && ls -A | sort | tr '\n' ' ')
    [ "$made" = "$(printf '%s ' h "$name" newstate one.bin read-one read-three three.bin)" ] \
        || fail "the scratch folder holds: $made"
    # The desktop's settings library keeps its cache in any home folder: no file of the program's.
    [ "$(ls -A "$home" | grep -vx .cache)" = Documents ] && [ "$(ls -A "$home/Documents")" = old.bin ] \
        || fail "something was made in the home folder: $(cd "$home" && ls -AR)"
    [ "$(cat "$home/Documents/old.bin")" = "the user's" ] || fail "Documents/old.bin was changed"
done
echo "every box opened above the home folder and saved or loaded the file named there"
