#!/bin/sh
# The program in a window on a virtual display, fed bills faster than its
# frame timer and a bill key held down (see window-bills-session.sh).
# usage: window-bills.sh KORVATH XVFB_RUN XDOTOOL
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
ln -s "$(pwd)/comb.tab" "$work/comb.tab"
cd "$work"
"$2" -a -n $((100 + $$ % 800)) -s "-screen 0 800x600x24" "$here/window-bills-session.sh" "$1" "$3" "$work"
