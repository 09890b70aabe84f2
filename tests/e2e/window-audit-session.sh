#!/bin/sh
# Runs inside the virtual display: bills and spins in the window, the audit
# screens opened and paged, korvath-audit during play and after the end; the
# meters it reads must be those the window's own trace shows.
# usage: window-audit-session.sh KORVATH KORVATH_AUDIT XDOTOOL WORKDIR
set -u
korvath=$1
audit=$2
xdotool=$3
work=$4
name=e2e_window_audit
. "$(dirname "$0")/window-lib.sh"

# meter JSON NAME: the lifetime meter NAME of korvath-audit's JSON.
meter() {
    sed -n '/"lifetime"/,/}/p' "$1" | grep -o "\"$2\": [0-9]*" | head -n 1 | grep -o '[0-9]*$'
}
# From the trace: the bills (their sound), the games (ticks whose TotalIn
# grew) and the money staked.
trace_bills() { grep -cF '["play",17]' "$trace"; }
trace_games() {
    whole_lines | grep -o '"TotalIn":-*[0-9]*' | awk -F: 'NR > 1 && $2 != last { n++ } { last = $2 } END { print n + 0 }'
}
trace_coin_in() {
    whole_lines | grep -o '"TotalIn":-*[0-9]*' | awk -F: 'NR == 1 { first = $2 } { last = $2 } END { print last - first }'
}
idle() { last_line | grep -q '"GameState":1,'; }

start_window
"$xdotool" key --delay 150 c c c c c
# Three spins; whatever follows one (a win, the bonus game's picks, free
# games) is answered with Enter and 1 until the machine is idle again.
spins=0
tries=0
while [ "$tries" -lt 120 ]; do
    tries=$((tries + 1))
    if idle; then
        [ "$spins" -ge 3 ] && break
        "$xdotool" key Return
        spins=$((spins + 1))
    else
        "$xdotool" key Return 1
    fi
    sleep 0.7
done
wait_for 60 idle || fail "the machine did not come back to idle"
sleep 1
# The audit screens: opened, paged, closed. The machine stands still meanwhile.
"$xdotool" key F2
sleep 1
lines=$(trace_lines)
"$xdotool" key 0
sleep 0.5
"$xdotool" key c
sleep 0.5
"$xdotool" key 0
sleep 1
[ "$(trace_lines)" -eq "$lines" ] || fail "the trace went on while the audit screens were open"
"$audit" --json korvath.state >"$work/during.json" 2>"$work/audit-err" ||
    fail "korvath-audit failed during play: $(cat "$work/audit-err")"
"$xdotool" key F2
sleep 1
[ "$(trace_lines)" -gt "$lines" ] || fail "the machine did not go on after the audit screens closed"
quit_window
"$audit" --json korvath.state >"$work/after.json" 2>"$work/audit-err" ||
    fail "korvath-audit failed after the end: $(cat "$work/audit-err")"

for json in during after; do
    f=$work/$json.json
    [ "$(meter "$f" bills_in_count)" = "$(trace_bills)" ] ||
        fail "$json: bills_in_count $(meter "$f" bills_in_count), the trace shows $(trace_bills) bills"
    [ "$(meter "$f" games_played)" = "$(trace_games)" ] ||
        fail "$json: games_played $(meter "$f" games_played), the trace shows $(trace_games)"
    [ "$(meter "$f" coin_in)" = "$(trace_coin_in)" ] ||
        fail "$json: coin_in $(meter "$f" coin_in), the trace shows $(trace_coin_in)"
    [ "$(meter "$f" audit_opens)" = 1 ] || fail "$json: audit_opens $(meter "$f" audit_opens)"
done
[ "$(trace_bills)" -eq 5 ] || fail "5 bills sent, $(trace_bills) credited (one was sent while the audit was open)"
[ "$(trace_games)" -ge 3 ] || fail "only $(trace_games) spins were played"
grep -q '"code": "audit_closed"' "$work/after.json" || fail "the audit's closing is not in the log"
exit 0
