#!/bin/sh
# The program in a window on a virtual display, driven by real key events:
# C (a bill) and Esc (quit). The bill must reach the credit and the program
# must end with status 0.
# usage: window.sh KORVATH XVFB_RUN XDOTOOL
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The program runs in the scratch folder, so the korvath.state it keeps there
# starts fresh every time and goes with the folder; comb.tab is the build's.
ln -s "$(pwd)/comb.tab" "$work/comb.tab"
cd "$work"
# xvfb-run -a takes the first free display from -n on; starting from one of
# this process's own keeps two suites run side by side from racing for it.
"$2" -a -n $((100 + $$ % 800)) -s "-screen 0 800x600x24" "$here/window-session.sh" "$1" "$3" "$work"

# The tick with the bill sound added exactly one bill of 10 (100 tenths).
awk '
    { match($0, /"Credit":-?[0-9]+/); c = substr($0, RSTART + 9, RLENGTH - 9) + 0 }
    index($0, "[\"play\",17]") { if (seen && c - prev == 100) ok = 1 }
    { prev = c; seen = 1 }
    END { if (!ok) { print "e2e_window: no tick raised Credit by 100 with the bill sound" > "/dev/stderr"; exit 1 } }
' "$work/trace.jsonl"
echo "e2e_window: bill taken, program ended with status 0"
