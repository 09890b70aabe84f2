#!/bin/sh
# The program in a window on a virtual display, played with bills and spins,
# then audited: on the cabinet with the audit key, and with korvath-audit
# while it runs and after it ended (see window-audit-session.sh).
# usage: window-audit.sh KORVATH KORVATH_AUDIT XVFB_RUN XDOTOOL
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
ln -s "$(pwd)/comb.tab" "$work/comb.tab"
cd "$work"
"$3" -a -n $((100 + $$ % 800)) -s "-screen 0 800x600x24" "$here/window-audit-session.sh" "$1" "$2" "$4" "$work"
