#!/usr/bin/env bash
# Runs a command in an X server of its own: usage  in-xvfb.sh WIDTHxHEIGHT command [args...]
# Xvfb takes a free display number (tried until one starts, so that several runs can share the machine)
# and keeps atoms between connections (-noreset). The command gets a temporary HOME, marked
# by the file .quorvane-temporary-home, so that nothing it does reaches the user's own
# configuration or presets. The command's exit code is returned. QUORVANE_XVFB_ARGS adds
# options of Xvfb's own (for instance "-extension GLX" for a display without OpenGL).
# QUORVANE_XVFB_DISPLAY chooses the display number (to find the server from outside, say to
# look at it); the run fails when that display cannot be started. QUORVANE_XVFB_KEEP_HOME=1
# runs the command with the caller's HOME (a test that made a home folder of its own).
set -u
source "$(dirname "${BASH_SOURCE[0]}")/waiting.sh"
screen="$1"
shift
home="$(mktemp -d)"
display_file="$(mktemp)"
xvfb_pid=""
cleanup()
{
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$home" "$display_file"
}
trap cleanup EXIT

# Display numbers from 40 up: a program with DISPLAY unset (the LV2 and unit tests) falls
# back to :0, and would die with a server there that goes away while it runs.
start_xvfb()
{
    : >"$display_file"
    # shellcheck disable=SC2086 # the extra options are words of their own
    Xvfb ":$1" -displayfd 3 -screen 0 "${screen}x24" -noreset -nolisten tcp ${QUORVANE_XVFB_ARGS:-} 3>"$display_file" 2>"$home/xvfb.log" &
    xvfb_pid=$!
    # It writes its display number once it takes connections, or ends (the number is taken).
    eventually xvfb_answered_or_gone
    [ -s "$display_file" ] && return 0
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
    return 1
}
xvfb_answered_or_gone() { [ -s "$display_file" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
if [ -n "${QUORVANE_XVFB_DISPLAY:-}" ]; then
    start_xvfb "${QUORVANE_XVFB_DISPLAY#:}"
else
    for _ in $(seq 1 50); do
        start_xvfb $((40 + RANDOM % 900)) && break
    done
fi
if [ ! -s "$display_file" ]; then
    echo "Xvfb did not start:"; cat "$home/xvfb.log"; exit 1
fi

display=":$(head -1 "$display_file")"
if [ "${QUORVANE_XVFB_KEEP_HOME:-0}" = 1 ]; then
    DISPLAY="$display" "$@"
else
    touch "$home/.quorvane-temporary-home"
    HOME="$home" DISPLAY="$display" XDG_CONFIG_HOME="$home/.config" "$@"
fi
