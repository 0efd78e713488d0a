#!/usr/bin/env bash
# Starts the standalone program under a virtual X server, waits for its window,
# clicks the window's own close button as a person would, and expects a clean exit.
#   standalone_window.sh PROGRAM [SETTINGS EXPECTED [NAMED]]
# With SETTINGS, the program starts with that file as its settings file and is expected to
# leave a copy of what it refused, named EXPECTED and no larger than the file, beside it,
# to name NAMED in what it tells the user, and to start cleanly the next time.
set -u
program="$1"
settings="${2:-}"
expected="${3:-}"
named="${4:-}"
home="$(mktemp -d)"
inner="$(mktemp)"
trap 'rm -rf "$home" "$inner"' EXIT

cat > "$inner" <<'INNER'
set -u
program="$1"; log="$2/standalone.log"
"$program" >"$log" 2>&1 &
pid=$!
win=""
for _ in $(seq 1 150); do
    win=$(xdotool search --name '^Quorvane$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
if [ -z "$win" ]; then
    echo "no Quorvane window appeared"; cat "$log"; kill -9 "$pid" 2>/dev/null; exit 1
fi
# The close button sits at the right end of the program's own title bar. A busy machine
# may drop the first click while the window is still settling, so click until it closes.
for _ in $(seq 1 20); do
    sleep 1
    kill -0 "$pid" 2>/dev/null || break
    eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)" || continue
    xdotool mousemove --window "$win" $((WIDTH - 16)) 13 click 1 2>/dev/null
done
if kill -0 "$pid" 2>/dev/null; then
    echo "program did not close"; kill -9 "$pid"; cat "$log"; exit 1
fi
wait "$pid"; rc=$?
echo "exit code $rc"
[ "$rc" -eq 0 ] || { cat "$log"; exit 1; }
INNER
if [ -n "$settings" ]; then
    mkdir -p "$home/.config"
    cp "$settings" "$home/.config/Quorvane.settings"
fi
start() {
    HOME="$home" xvfb-run -a -s "-screen 0 1280x1024x24" bash "$inner" "$program" "$home" || exit 1
}
start
[ -z "$expected" ] && exit 0
kept="$home/.config/$expected"
if [ ! -s "$kept" ]; then
    echo "nothing kept aside as $expected:"; ls -la "$home/.config"; exit 1
fi
if [ "$(stat -c %s "$kept")" -gt "$(stat -c %s "$settings")" ]; then
    echo "$expected is larger than the settings file it came from"; ls -la "$home/.config"; exit 1
fi
if [ -n "$named" ] && ! grep -q -F "$named" "$home/standalone.log"; then
    echo "the program did not name $named:"; cat "$home/standalone.log"; exit 1
fi
before="$(ls "$home/.config")"
start
if [ "$(ls "$home/.config")" != "$before" ] || grep -q -E "not read|not restored" "$home/standalone.log"; then
    echo "the next start was not clean:"; ls -la "$home/.config"; cat "$home/standalone.log"; exit 1
fi
