#!/bin/sh
# Runs inside the virtual display: starts the program, sends the keys, waits
# for the end. usage: window-session.sh KORVATH XDOTOOL WORKDIR
set -u
korvath=$1
xdotool=$2
work=$3
name=e2e_window
. "$(dirname "$0")/window-lib.sh"

bill_taken() { grep -qF '["play",17]' "$trace" 2>/dev/null; }

start_window
"$xdotool" key c
wait_for 30 bill_taken || fail "the bill was not taken"
quit_window
exit 0
