#!/usr/bin/env bash
# Starts the standalone program under a virtual X server, waits until its window is painted,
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
root="$(cd "$(dirname "$0")/../.." && pwd)"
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
root="$1"; program="$2"; log="$3"
source "$root/scripts/standalone-program.sh"
start_program
close_by_title_bar
echo "the program closed cleanly"
INNER
if [ -n "$settings" ]; then
    mkdir -p "$home/.config"
    cp "$settings" "$home/.config/Quorvane.settings"
fi
start() {
    HOME="$home" QUORVANE_XVFB_KEEP_HOME=1 bash "$root/scripts/in-xvfb.sh" 1280x1024 bash "$inner" "$root" "$program" "$log" || exit 1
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
