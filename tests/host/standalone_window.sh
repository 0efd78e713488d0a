#!/usr/bin/env bash
# Starts the standalone program under a virtual X server, waits for its window,
# clicks the window's own close button as a person would, and expects a clean exit.
#   standalone_window.sh PROGRAM [SETTINGS EXPECTED [NAMED]]
#   standalone_window.sh PROGRAM --latin1-home
# With SETTINGS, the program starts with that file as its settings file and is expected to
# leave a copy of what it refused, named EXPECTED and no larger than the file, beside it,
# to name NAMED in what it tells the user, and to start cleanly the next time.
# With --latin1-home, HOME is a folder whose name is Latin-1 ("Caf\xE9"): the program is
# expected to make nothing beside it, none of its own files in it (no preset folder, no
# settings at quit; the system's libraries may keep caches there) and to say why.
set -u
in_xvfb="$(cd "$(dirname "$0")/../.." && pwd)/scripts/in-xvfb.sh"
program="$1"
settings="${2:-}"
expected="${3:-}"
named="${4:-}"
base="$(mktemp -d)"
home="$base"
log="$(mktemp)"
inner="$(mktemp)"
trap 'rm -rf "$base" "$inner" "$log"' EXIT
if [ "$settings" = "--latin1-home" ]; then
    settings=""
    home="$base/$(printf 'Caf\xe9')"
    mkdir "$home"
fi

cat > "$inner" <<'INNER'
set -u
program="$1"; log="$2"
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
    HOME="$home" QUORVANE_XVFB_KEEP_HOME=1 bash "$in_xvfb" 1280x1024 bash "$inner" "$program" "$log" || exit 1
}
start
if [ "$home" != "$base" ]; then
    if [ "$(ls -A "$base")" != "$(basename "$home")" ] || [ -e "$home/.config/Kelvorin" ] \
        || [ -e "$home/.config/Quorvane.settings" ]; then
        echo "something was made beside or in the Latin-1 home:"; ls -laR "$base" | cat -v; exit 1
    fi
    grep -q -F "is not UTF-8, so presets and settings cannot be kept" "$log" \
        || { echo "the program did not say why nothing is kept:"; cat -v "$log"; exit 1; }
    exit 0
fi
[ -z "$expected" ] && exit 0
kept="$home/.config/$expected"
if [ ! -s "$kept" ]; then
    echo "nothing kept aside as $expected:"; ls -la "$home/.config"; exit 1
fi
if [ "$(stat -c %s "$kept")" -gt "$(stat -c %s "$settings")" ]; then
    echo "$expected is larger than the settings file it came from"; ls -la "$home/.config"; exit 1
fi
if [ -n "$named" ] && ! grep -q -F "$named" "$log"; then
    echo "the program did not name $named:"; cat "$log"; exit 1
fi
before="$(ls "$home/.config")"
start
if [ "$(ls "$home/.config")" != "$before" ] || grep -q -E "not read|not restored" "$log"; then
    echo "the next start was not clean:"; ls -la "$home/.config"; cat "$log"; exit 1
fi
