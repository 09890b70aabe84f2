#!/bin/sh
# SIGTERM and SIGINT end the program cleanly: the tick that runs finishes,
# the machine is saved, the exit status is 0, and the next start goes on from
# the saved machine. The window runs on a virtual display with --kiosk (it
# ticks without the focus), and its size follows --window-scale and game.ini
# windowscale. The headless runner stops the same way.
# usage: stop-signals.sh KORVATH XVFB_RUN XDOTOOL
set -eu
korvath=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
xvfb_run=$2
xdotool=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fail() {
    echo "e2e_stop_signals: $*" >&2
    for f in "$work"/*.err; do [ -s "$f" ] && sed "s|^|  $(basename "$f"): |" "$f" >&2; done
    exit 1
}
ln -s "$(pwd)/comb.tab" "$work/comb.tab"
cd "$work"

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
field() { sed -n "s/.*\"$1\":\(-\{0,1\}[0-9]*\).*/\1/p"; }
# The credit saved in FILE, as the next start restores it.
saved_credit() {
    korvath_probe=$("$korvath" --headless --ticks 0 --state "$1" --trace probe.jsonl 2>probe.err) ||
        fail "the program could not go on from $1"
    field Credit <probe.jsonl
}

# A machine with one bill of credit to start from.
printf '5 67 0\n' >bill.keys
"$korvath" --headless --ticks 60 --seed 7 --keys bill.keys --state window.state --trace seed.jsonl 2>seed.err ||
    fail "the headless run that inserts a bill failed"
credit=$(tail -n 1 seed.jsonl | field Credit)
[ "$credit" -gt 0 ] && [ "$(saved_credit window.state)" -eq "$credit" ] || fail "the bill did not reach the saved credit"

# session.sh NAME SIGNAL SIZE ARGS... runs inside the virtual display: starts
# the window with ARGS, waits for its window (of SIZE, when not "-"), for 40
# ticks when it runs as a kiosk (it has no focus here: no window manager),
# sends SIGNAL and leaves the exit status in NAME.status.
cat >session.sh <<'SESSION'
#!/bin/sh
name=$1 signal=$2 size=$3
shift 3
say() { echo "$*" >>"$name.why"; }
# A background job starts with SIGINT ignored; perl (always there on Debian)
# gives the program the default handling back, as from a terminal.
SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or exit 127' "$KORVATH" "$@" 2>"$name.err" &
pid=$!
n=0
until wid=$(xdotool search --name "Korvath Slot Machine" 2>/dev/null | head -n 1) && [ -n "$wid" ] &&
      xdotool getwindowgeometry "$wid" >"$name.geometry" 2>/dev/null &&
      { [ "$size" = - ] || grep -q "Geometry: $size\$" "$name.geometry"; }; do
    n=$((n + 1))
    [ $n -lt 600 ] || { say "no window of $size: $(grep Geometry "$name.geometry" 2>/dev/null)"; break; }
    sleep 0.1
done
case " $* " in
    *" --kiosk "*)
        n=0
        until [ "$(wc -l 2>/dev/null <"$name.jsonl" || echo 0)" -ge 41 ]; do
            n=$((n + 1))
            [ $n -lt 600 ] || { say "the kiosk window does not tick without the focus"; break; }
            sleep 0.1
        done ;;
esac
kill -"$signal" $pid
wait $pid
echo $? >"$name.status"
SESSION
chmod +x session.sh
export KORVATH="$korvath"
PATH="$(dirname "$xdotool"):$PATH"
# window NAME SIGNAL SIZE ARGS...
window() {
    "$xvfb_run" -a -n $((100 + $$ % 800)) -s "-screen 0 1600x1200x24" ./session.sh "$@" ||
        fail "$1: the virtual display session failed"
    [ ! -s "$1.why" ] || fail "$1: $(cat "$1.why")"
    [ "$(cat "$1.status")" -eq 0 ] || fail "$1: exit status $(cat "$1.status") after SIG$2"
}

# The kiosk is full screen; without a window manager its size stays.
window kiosk TERM - --kiosk --state window.state --trace kiosk.jsonl
last=$(tail -n 1 kiosk.jsonl)
case "$last" in *'"sounds":'*'}') ;; *) fail "kiosk: the last trace line is cut off: $last" ;; esac
[ "$(echo "$last" | field Credit)" -eq "$credit" ] || fail "kiosk: the credit was not restored"
[ "$(saved_credit window.state)" -eq "$(echo "$last" | field Credit)" ] ||
    fail "kiosk: the state saved differs from the last tick"
[ "$(echo "$last" | field tick)" -ge 40 ] || fail "kiosk: too few ticks ran"

printf '[OPTIONS]\nwindowscale=2\nstatefile=none\n' >scale.ini
window scaled INT 1280x960 --ini scale.ini --trace scaled.jsonl
window cmdline TERM 640x480 --ini scale.ini --window-scale 1
window fullscreen INT - --fullscreen --kiosk --ini scale.ini --trace fullscreen.jsonl

# Headless: a long run stopped by SIGINT ends with status 0, and its state
# file holds the last tick.
perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or exit 127' \
    "$korvath" --headless --ticks 100000000 --seed 3 --state headless.state --trace headless.jsonl 2>headless.err &
pid=$!
wait_for 60 sh -c '[ $(wc -l <headless.jsonl) -ge 200 ]' 2>/dev/null || fail "headless: the run does not tick"
kill -INT $pid
status=0
wait $pid || status=$?
[ $status -eq 0 ] || fail "headless: exit status $status after SIGINT"
last=$(tail -n 1 headless.jsonl)
case "$last" in *'"sounds":'*'}') ;; *) fail "headless: the last trace line is cut off" ;; esac
[ "$(saved_credit headless.state)" -eq "$(echo "$last" | field Credit)" ] ||
    fail "headless: the state saved differs from the last tick"
echo "e2e_stop_signals: window and headless end cleanly on SIGTERM and SIGINT; scale and full screen as asked"
