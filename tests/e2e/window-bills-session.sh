#!/bin/sh
# Runs inside the virtual display: bills as an acceptor sends them, fast, and
# a bill key held down. Every bill is credited once, none is lost under the
# next one and the keyboard's auto-repeat adds none. Bills keep their order
# with the audit key, Esc and SIGTERM: those before it are credited first; a
# bill while the audit screens are open is refused, and said so.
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

idle() { last_line | grep -q '"GameState":1,'; }
refused() { grep -c "was refused and not credited: the audit screens are open" "$work/stderr"; }
wait_for 60 idle || fail "the machine is not idle for the audit key"
# Ten bills, the audit key 1 ms after the last: all ten before it opens.
base=$(credit)
"$xdotool" key --delay 1 c c c c c c c c c c F2
expect_credit $((base + 1000)) "ten bills, then the audit key"
[ "$(refused)" -eq 0 ] || fail "ten bills, then the audit key: $(refused) refused"
"$xdotool" key F2
# Five times a bill and the audit key: the bills while it is open are
# refused (the second and the fourth), the others credited.
base=$(credit)
"$xdotool" key --delay 1 c F2 c F2 c F2 c F2 c F2
sleep 1
"$xdotool" key F2
expect_credit $((base + 300)) "five times a bill and the audit key"
[ "$(refused)" -eq 2 ] || fail "five times a bill and the audit key: $(refused) refused, expected 2"
# Ten bills, then Esc: credited and saved before the program ends.
base=$(credit)
"$xdotool" key --delay 1 c c c c c c c c c c Escape
wait_for 30 ended || fail "the program did not end after Esc"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after ten bills and Esc"
[ "$(credit)" -eq $((base + 1000)) ] || fail "ten bills, then Esc: Credit $(credit), expected $((base + 1000))"
# Ten bills, then SIGTERM: the same, and the next start goes on with them.
start_window
wait_for 60 idle || fail "the restarted machine is not idle"
[ "$(credit)" -eq $((base + 1000)) ] || fail "after the restart: Credit $(credit), expected $((base + 1000))"
base=$(credit)
"$xdotool" key --delay 1 c c c c c c c c c c
kill -TERM "$pid"
wait_for 30 ended || fail "the program did not end after SIGTERM"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after ten bills and SIGTERM"
[ "$(credit)" -eq $((base + 1000)) ] || fail "ten bills, then SIGTERM: Credit $(credit), expected $((base + 1000))"
pid=""
start_window
[ "$(credit)" -eq $((base + 1000)) ] || fail "after SIGTERM the saved credit is $(credit), expected $((base + 1000))"
quit_window
echo "$name: ten fast bills credited ten, a held bill key one; bills keep their order with F2, Esc and SIGTERM"
exit 0
