# What every script and shell test that waits shares (sourced): the one hang limit, which the
# C++ tests use too (tests/support/HangLimit.h), and waits that poll for what they expect up to
# it. A busy machine may stall any process for many seconds: a wait gives up only when what it
# waits for has not come within the hang limit, and ends as soon as it comes.

hang_limit_seconds=$(sed -n 's/^constexpr int hangLimitSeconds = \([0-9][0-9]*\);$/\1/p' \
    "$(dirname "${BASH_SOURCE[0]}")/../tests/support/HangLimit.h")
if [ -z "$hang_limit_seconds" ]; then
    echo "no hang limit found in tests/support/HangLimit.h" >&2
    exit 1
fi
# How long a wait sleeps before it asks again.
poll_interval=0.1

# Runs the command until it succeeds, at most for the hang limit; its status.
eventually() {
    local give_up_at=$((SECONDS + hang_limit_seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$give_up_at" ] || return 1
        sleep "$poll_interval"
    done
}

# The first X window whose name is exactly the given one, printed; fails when there is none.
window_named_now() {
    xdotool search --name "^$1\$" 2>/dev/null | head -1 | grep .
}

# Whether the program's output (a file) has the line the program writes, when started with
# QUORVANE_SAY_WHEN_PAINTED=1, once its editor's first frame is on the screen.
editor_painted() {
    grep -q -F "Quorvane: the editor's first frame is on the screen" "$1" 2>/dev/null
}
