# Shared by the window sessions (sourced; runs inside the virtual display):
# start the program, give its window the focus, wait for its frame timer.
# The caller sets korvath, xdotool, work and name (the test's name for its
# messages) before sourcing; trace is the program's trace file.
trace=$work/trace.jsonl
pid=""

fail() {
    echo "$name: $*" >&2
    [ -s "$work/stderr" ] && sed 's/^/  korvath: /' "$work/stderr" >&2
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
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
find_window() {
    wid=$("$xdotool" search --name "Korvath Slot Machine" 2>/dev/null | head -n 1)
    [ -n "$wid" ]
}
ended() { ! kill -0 "$pid" 2>/dev/null; }
# No window manager here: give the window the input focus so that its timer
# runs and the keys reach it.
# Under load the first window found may not be mapped yet (or be one the
# library replaces while it starts): find it again and retry.
focus() { find_window && "$xdotool" windowfocus --sync "$wid" 2>/dev/null; }

# start_window: the program in the background (SDL_AUDIODRIVER as the caller
# exported it, dummy otherwise), its window found and focused, ticking.
# Under the sanitizers no leak check for the window program: SDL unloads the
# X11 libraries it opened, and what they keep for the process can then no
# longer be told apart from a leak. Our own code is leak-checked by every
# other test, the headless runs included.
start_window() {
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
        KORVATH_TRACE="$trace" "$korvath" 2>"$work/stderr" &
    pid=$!
    wid=""
    wait_for 60 find_window || fail "the window did not appear"
    wait_for 30 focus || fail "cannot give the window the focus"
    wait_for 60 ticked || fail "the frame timer does not tick ($(trace_lines) trace lines)"
}

# quit_window: Esc, then the program must end with status 0.
quit_window() {
    "$xdotool" key Escape
    wait_for 30 ended || fail "the program did not end after Esc"
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after Esc"
}

# credit: the Credit of the trace's last line.
# last_line: the last whole line of the trace; the program may be writing
# the next one as it is read.
last_line() { tail -n 2 "$trace" | grep '}$' | tail -n 1; }
# whole_lines: the trace without a line the program is still writing.
whole_lines() { sed '$ { /}$/!d }' "$trace"; }
credit() { last_line | sed -n 's/.*"Credit":\(-\{0,1\}[0-9]*\).*/\1/p'; }
# bill_ticks: how many ticks of the trace played the bill sound.
bill_ticks() { grep -cF '["play",17]' "$trace"; }
