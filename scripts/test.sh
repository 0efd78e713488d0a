#!/usr/bin/env bash
# Sets up, builds and runs every test. This is what CI runs.
#  1. the normal build: core, standalone program, LV2 bundle, unit and host tests;
#  2. the unit tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer, the
#     fuzz targets' entry points replayed on their seeds (tests/fuzz), the editor's lifetime
#     test on its own under them with the leak check (label editor-sanitized, see
#     tests/CMakeLists.txt), and the LV2 plug-in with one host test of cut-short MIDI;
#  3. the robustness group built with ThreadSanitizer.
# QUORVANE_SKIP_SANITIZERS=1 runs only the first stage.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QUORVANE_BUILD_DIR:-$root/build}"
jobs="${QUORVANE_JOBS:-$(nproc)}"
source "$root/scripts/ccache-env.sh"

passed=0
failed=0
status=0
summary=""
failures=""

run_ctest() # name, build dir, extra ctest arguments...
{
    local name="$1" dir="$2"
    shift 2
    local start log
    start=$(date +%s)
    log="$(mktemp)"
    (cd "$dir" && ctest --output-on-failure --parallel "$jobs" --timeout 900 "$@") 2>&1 | tee "$log"
    local rc=${PIPESTATUS[0]}
    local line
    line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
    if [ -n "$line" ]; then
        local total bad
        bad=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
        total=$(echo "$line" | sed -E 's/.* tests failed out of ([0-9]+).*/\1/')
        passed=$((passed + total - bad))
        failed=$((failed + bad))
    elif [ "$rc" -ne 0 ]; then
        failed=$((failed + 1))
    fi
    # ctest's own list of what failed, repeated at the end where a log's tail shows it
    local listed
    listed=$(sed -n '/^The following tests FAILED:/,/^Errors while running CTest/p' "$log" \
        | grep -E '^[[:space:]]+[0-9]+ - ' | sed "s/^[[:space:]]*/$name: /")
    [ -n "$listed" ] && failures+="$listed"$'\n'
    rm -f "$log"
    [ "$rc" -eq 0 ] || status=1
    summary+="$name tests took $(( $(date +%s) - start )) s"$'\n'
}

sanitizer_build() # build dir, sanitizers, ON to build the editor's lifetime test too
{
    local dir="$1" sanitize="$2" editor="$3" start targets=(quorvane_tests)
    start=$(date +%s)
    [ "$editor" = ON ] && targets+=(quorvane_editor_lifetime)
    [ "$sanitize" != thread ] && targets+=(quorvane_state_fuzz_replay quorvane_settings_fuzz_replay)
    [[ "$sanitize" == *address* ]] && targets+=(lv2_midi_input_test)
    [ "$sanitize" = thread ] && targets+=(lv2_instance_threads_test)
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_SANITIZE="$sanitize" \
        -DQUORVANE_SANITIZE_EDITOR="$editor" >/dev/null || return 1
    cmake --build "$dir" --parallel "$jobs" --target "${targets[@]}" || return 1
    summary+="$sanitize build took $(( $(date +%s) - start )) s"$'\n'
}

start=$(date +%s)
bash "$root/scripts/setup.sh" || exit 1
bash "$root/scripts/build.sh" || { echo "build failed"; exit 1; }
summary+="Build took $(( $(date +%s) - start )) s"$'\n'

run_ctest main "$build_dir"

if [ "${QUORVANE_SKIP_SANITIZERS:-0}" != "1" ]; then
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$root/tests/gui/sanitizers/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
    if sanitizer_build "$root/build-asan" "address,undefined" ON; then
        run_ctest address,undefined "$root/build-asan"
    else
        echo "address,undefined build failed"; status=1; failed=$((failed + 1))
    fi
    if sanitizer_build "$root/build-tsan" "thread" OFF; then
        run_ctest thread "$root/build-tsan" -L robustness
    else
        echo "thread build failed"; status=1; failed=$((failed + 1))
    fi
fi

printf '%s' "$summary"
echo "Total time $(( $(date +%s) - start )) s"
[ -n "$failures" ] && printf 'failed:\n%s' "$failures"
echo "all: $passed passed, $failed failed"
exit $status
