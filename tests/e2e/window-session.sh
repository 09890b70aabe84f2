#!/bin/sh
# Runs inside the virtual display: starts the program, sends the keys, waits
# for the end. usage: window-session.sh KORVATH XDOTOOL WORKDIR
set -u
korvath=$1
xdotool=$2
work=$3
trace=$work/trace.jsonl

fail() {
    echo "e2e_window: $*" >&2
    [ -s "$work/stderr" ] && sed 's/^/  korvath: /' "$work/stderr" >&2
    kill "$pid" 2>/dev/null
    exit 1
}
# wait_for SECONDS COMMAND...: until the command succeeds.
wait_for() {
    limit=$(($1 * 10))
    shift
    n=0
    until "$@"; do
        n=$((n + 1))
        [ "$n" -le "$limit" ] || return 1
        sleep 0.1
    done
}
trace_lines() { [ -f "$trace" ] && wc -l <"$trace" || echo 0; }
ticked() { [ "$(trace_lines)" -ge 20 ]; }
bill_taken() { grep -qF '["play",17]' "$trace" 2>/dev/null; }
find_window() {
    wid=$("$xdotool" search --name "Korvath Slot Machine" 2>/dev/null | head -n 1)
    [ -n "$wid" ]
}
ended() { ! kill -0 "$pid" 2>/dev/null; }

# Under the sanitizers no leak check for the window program: SDL unloads the
# X11 libraries it opened, and what they keep for the process can then no
# longer be told apart from a leak. Our own code is leak-checked by every
# other test, the headless runs included.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy KORVATH_TRACE="$trace" \
    "$korvath" 2>"$work/stderr" &
pid=$!
wid=""
wait_for 60 find_window || fail "the window did not appear"
# No window manager here: give the window the input focus so that its timer
# runs and the keys reach it.
# Under load the first window found may not be mapped yet (or be one the
# library replaces while it starts): find it again and retry.
focus() { find_window && "$xdotool" windowfocus --sync "$wid" 2>/dev/null; }
wait_for 30 focus || fail "cannot give the window the focus"
wait_for 60 ticked || fail "the frame timer does not tick ($(trace_lines) trace lines)"
"$xdotool" key c
wait_for 30 bill_taken || fail "the bill was not taken"
"$xdotool" key Escape
wait_for 30 ended || fail "the program did not end after Esc"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Esc"
exit 0
