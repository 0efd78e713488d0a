# Starting and closing the real standalone program in an X server of the caller's own (see
# in-xvfb.sh), as a person would (sourced). Set `program` (the program) and `log` (where its
# output goes) before calling these.
source "$(dirname "${BASH_SOURCE[0]}")/waiting.sh"

# Says what went wrong, shows the program's output, and ends the caller with status 1.
fail() {
    echo "FAIL: $*"
    [ -f "$log" ] && cat "$log"
    exit 1
}

program_gone() { ! kill -0 "$pid" 2>/dev/null; }
painted_or_gone() { editor_painted "$log" || program_gone; }

# Starts the program (with HOME as given, else the caller's) and waits until it says its
# editor's first frame, at the size it fitted for the screen, is on the screen: `pid` and
# `win`, its window.
start_program() {
    HOME="${1:-$HOME}" QUORVANE_SAY_WHEN_PAINTED=1 "$program" >"$log" 2>&1 &
    pid=$!
    eventually painted_or_gone
    if ! editor_painted "$log"; then
        program_gone && fail "the program ended before its editor was painted"
        kill -9 "$pid"
        fail "the editor was not painted within $hang_limit_seconds s"
    fi
    win=$(window_named_now Quorvane) || { kill -9 "$pid"; fail "the program painted no window named Quorvane"; }
}

# Clicks the close button at the right end of the program's title bar until the program
# ends, once a second (a click may come while the program is busy with something else), and
# expects a clean exit.
close_by_title_bar() {
    next_click=$SECONDS
    eventually clicked_closed || { kill -9 "$pid"; fail "the program did not close"; }
    wait "$pid" || fail "the program did not exit cleanly"
    pid=""
}
clicked_closed() {
    program_gone && return 0
    if [ "$SECONDS" -ge "$next_click" ]; then
        next_click=$((SECONDS + 1))
        eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)" \
            && xdotool mousemove --window "$win" $((WIDTH - 16)) 13 click 1 2>/dev/null
    fi
    return 1
}
