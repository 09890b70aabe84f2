#!/bin/sh
# The window under a service manager's eye: with NOTIFY_SOCKET set to a
# socket this test listens on, the program sends READY=1 after start-up and
# WATCHDOG=1 while it ticks (a quarter of WATCHDOG_USEC apart at most); a
# frame loop that is stuck (the process stopped) sends none, and it goes on
# when the loop does.
# usage: watchdog.sh KORVATH LISTENER XVFB_RUN
set -eu
korvath=$1
listen=$2
xvfb_run=$3
work=$(mktemp -d)
# Whatever is still running at the end (a failed check leaves a game and its
# virtual display behind) is stopped with the listener.
cleanup() {
    for p in $lpid $(cat "$work/pid" "$work/failed/pid" "$work/locked/pid" 2>/dev/null); do kill -9 "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
lpid=""
fail() {
    echo "e2e_watchdog: $*" >&2
    sed 's/^/  heard: /' "$work/heard" >&2
    [ -s "$work/err" ] && sed 's/^/  korvath: /' "$work/err" >&2
    [ -s "$work/failed/err" ] && sed 's/^/  korvath (failed start-up): /' "$work/failed/err" >&2
    exit 1
}
ln -s "$(pwd)/comb.tab" "$work/comb.tab"
cd "$work"
socket="@korvath-watchdog-test-$$"
"$listen" "$socket" 120 >heard &
lpid=$!
n=0
until grep -q listening heard 2>/dev/null; do n=$((n + 1)); [ $n -lt 100 ] || fail "the listener did not start"; sleep 0.1; done

cat >session.sh <<'SESSION'
#!/bin/sh
# Inside the virtual display: the kiosk window with the notify socket.
NOTIFY_SOCKET=$1 WATCHDOG_USEC=400000 SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$2" --kiosk --state none.state 2>err &
echo $! >pid
wait $!
echo $? >status
SESSION
"$xvfb_run" -a -n $((100 + $$ % 800)) sh ./session.sh "$socket" "$korvath" &
session=$!
count() { grep -c " $1\$" heard || true; }
wait_count() {  # wait_count MESSAGE N SECONDS
    n=0
    until [ "$(count "$1")" -ge "$2" ]; do n=$((n + 1)); [ $n -lt $(($3 * 10)) ] || return 1; sleep 0.1; done
}
wait_count READY=1 1 60 || fail "no READY=1 after start-up"
pid=$(cat pid)
grep -q "^[0-9]* $pid READY=1\$" heard || fail "READY=1 did not come from the program (pid $pid)"
wait_count WATCHDOG=1 10 30 || fail "WATCHDOG=1 does not keep arriving while the game ticks"
# Every WATCHDOG=1 after READY=1, and at most a quarter period (100 ms)
# apart, give or take the load: far fewer than one per tick.
ready_line=$(grep -n " READY=1\$" heard | head -n 1 | cut -d: -f1)
first_watchdog=$(grep -n " WATCHDOG=1\$" heard | head -n 1 | cut -d: -f1)
[ "$ready_line" -lt "$first_watchdog" ] || fail "WATCHDOG=1 before READY=1"
# Stuck: stopped, it sends nothing; let go, it sends again.
kill -STOP "$pid"
sleep 0.3
before=$(count WATCHDOG=1)
sleep 1.5
[ "$(count WATCHDOG=1)" -eq "$before" ] || fail "WATCHDOG=1 arrived while the frame loop was stuck"
kill -CONT "$pid"
wait_count WATCHDOG=1 $((before + 3)) 30 || fail "WATCHDOG=1 did not come back after the loop went on"
# Ticks are 27 ms: over the time heard, far fewer messages than ticks.
total=$(count WATCHDOG=1)
span=$(( $(tail -n 1 heard | cut -d' ' -f1) - $(sed -n "${first_watchdog}p" heard | cut -d' ' -f1) ))
[ "$total" -le $((span / 80 + 2)) ] || fail "$total WATCHDOG=1 in $span ms: more often than every 100 ms"
kill -TERM "$pid"
wait "$session" || true
[ "$(cat status)" -eq 0 ] || fail "exit status $(cat status) after SIGTERM"
# A start-up that fails (a damaged comb.tab) is never reported ready: the
# service manager hears why, and the program ends at once with status 1, so
# that the service fails and its start limit counts the try.
# another_run DIR DISPLAY: the session in the folder DIR (prepared), until
# the listener has heard its first STATUS=; its pid in DIR/pid.
another_run() {
    cp session.sh "$1/"
    (cd "$1" && "$xvfb_run" -a -n "$2" sh ./session.sh "$socket" "$korvath") &
    n=0
    until grep -q " STATUS=" heard && [ -s "$1/pid" ] && grep -q "^[0-9]* $(cat "$1/pid") STATUS=" heard; do
        n=$((n + 1)); [ $n -lt 600 ] || fail "no STATUS= from the run in $1"; sleep 0.1
    done
}
mkdir failed
printf 'not a table' >failed/comb.tab
another_run failed $((900 + $$ % 800))
failed=$!
fpid=$(cat failed/pid)
grep -q "^[0-9]* $fpid STATUS=start-up failed: .*comb.tab" heard || fail "the STATUS does not say what failed"
n=0
while [ ! -s failed/status ]; do n=$((n + 1)); [ $n -lt 100 ] || fail "the program did not end within 10 s of a failed start-up"; sleep 0.1; done
wait "$failed" || true
[ "$(cat failed/status)" -eq 1 ] || fail "exit status $(cat failed/status) after a failed start-up"
if grep -q "^[0-9]* $fpid READY=1\$" heard; then fail "READY=1 after a failed start-up"; fi
# A damaged state file: the machine starts locked up, and the status line
# says so, with the reason, for as long as the lockup holds.
mkdir locked
ln -s "$work/comb.tab" locked/comb.tab
printf 'not a state file' >locked/none.state
another_run locked $((1700 + $$ % 800))
lockedrun=$!
lpid2=$(cat locked/pid)
grep -q "^[0-9]* $lpid2 READY=1\$" heard || fail "no READY=1 from a machine that started locked up"
grep -q "^[0-9]* $lpid2 STATUS=locked up: Memory error: call the attendant: .*none.state" heard ||
    fail "the lockup's STATUS does not give its reason"
sleep 1
[ "$(grep -c "^[0-9]* $lpid2 STATUS=" heard)" -eq 1 ] || fail "the lockup's STATUS changed while the lockup held"
kill -TERM "$lpid2"
wait "$lockedrun" || true
echo "e2e_watchdog: READY=1 after start-up, WATCHDOG=1 while ticking ($total in $span ms), none while stuck; a failed start-up says why and ends; a lockup says why"
