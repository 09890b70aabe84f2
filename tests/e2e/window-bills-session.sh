#!/bin/sh
# Runs inside the virtual display: bills as an acceptor sends them, fast, and
# a bill key held down. Every bill is credited once, none is lost under the
# next one and the keyboard's auto-repeat adds none.
# usage: window-bills-session.sh KORVATH XDOTOOL WORKDIR
set -u
korvath=$1
xdotool=$2
work=$3
name=e2e_window_bills
. "$(dirname "$0")/window-lib.sh"

credit_is() { [ "$(credit)" = "$1" ]; }
# expect_credit WANT WHAT: the credit reaches WANT and stays there for a second.
expect_credit() {
    wait_for 10 credit_is "$1" || fail "$2: Credit $(credit), expected $1"
    sleep 1
    credit_is "$1" || fail "$2: Credit $(credit) a second later, expected $1"
}

start_window
start=$(credit)
bills=$(bill_ticks)
# Ten bills 1 ms apart: ten bills of 10 (100 tenths each).
"$xdotool" key --delay 1 c c c c c c c c c c
expect_credit $((start + 1000)) "ten bills 1 ms apart"
[ "$(bill_ticks)" -eq $((bills + 10)) ] || fail "ten bills 1 ms apart: $(($(bill_ticks) - bills)) bill sounds"
# C held for two seconds (the keyboard repeats it): one bill.
"$xdotool" keydown c
sleep 2
"$xdotool" keyup c
expect_credit $((start + 1100)) "C held for two seconds"
[ "$(bill_ticks)" -eq $((bills + 11)) ] || fail "C held: $(($(bill_ticks) - bills - 10)) bill sounds"
quit_window
echo "$name: ten fast bills credited ten, a held bill key one"
exit 0
