#!/bin/sh
# Runs inside the virtual display: the window program on a damaged comb.tab.
# The error shows inside the game's own 640x480 window (its picture kept
# with KORVATH_ERROR_SHOT), no other window and no helper process appear,
# and Esc, closing the window and SIGTERM each end the program with status 1.
# usage: window-errors-session.sh KORVATH XDOTOOL X11_CLOSE WORKDIR
set -u
korvath=$1
xdotool=$2
close=$3
work=$4
name=e2e_window_errors
pid=""
fail() {
    echo "$name: $*" >&2
    [ -s "$work/stderr" ] && sed 's/^/  /' "$work/stderr" >&2
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
    exit 1
}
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
ended() { ! kill -0 "$pid" 2>/dev/null; }
shown() { [ -s "$work/error.png" ]; }
windows() { "$xdotool" search --onlyvisible --name . 2>/dev/null | wc -l; }

mkdir -p "$work/dir"
head -c 1000 /dev/zero >"$work/dir/comb.tab"

# start: the program on the damaged comb.tab until its error is shown.
start() {
    rm -f "$work/error.png"
    (cd "$work/dir" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
        KORVATH_ERROR_SHOT="$work/error.png" exec "$korvath" 2>"$work/stderr") &
    pid=$!
    wait_for 60 shown || fail "$1: no error shown"
    wid=$("$xdotool" search --name "Korvath Slot Machine" 2>/dev/null | head -n 1)
    [ -n "$wid" ] || fail "$1: no game window"
    "$xdotool" windowfocus --sync "$wid" 2>/dev/null
    geometry=$("$xdotool" getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = 640x480 ] || fail "$1: the window is $geometry, not 640x480"
    [ "$(windows)" -eq 1 ] || fail "$1: $(windows) windows on the display, the game's alone expected"
    [ -z "$(ps -o pid= --ppid "$pid")" ] || fail "$1: a helper process was started: $(ps -o pid,args --ppid "$pid")"
    grep -q '^korvath: .*comb.tab' "$work/stderr" || fail "$1: the error is not on stderr"
}
# ends HOW: the program must end within seconds with status 1.
ends() {
    wait_for 10 ended || fail "$1: the program did not end"
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq 1 ] || fail "$1: exit status $status, 1 expected"
    # Ended by the program itself, not by a fault of the display connection.
    grep -v '^korvath: ' "$work/stderr" | grep -q . && fail "$1: a line without the program's prefix"
    [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$1: the error is not one line, written once"
}

start Esc
cp "$work/error.png" "${KORVATH_ERROR_PICTURE:-$work/kept.png}"
"$xdotool" key --window "$wid" Escape
ends Esc

start SIGTERM
kill -TERM "$pid"
ends SIGTERM

start close
"$close" "$wid"
ends close

echo "$name: the error shows in the game's window and Esc, closing and SIGTERM end the program with status 1"
exit 0
