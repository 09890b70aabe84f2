#!/bin/sh
# The window program on a damaged comb.tab and a damaged or unusable state
# file, on a virtual display (see window-messages-session.sh).
# usage: window-messages.sh KORVATH XVFB_RUN
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
"$2" -a -n $((100 + $$ % 800)) -s "-screen 0 800x600x24" "$here/window-messages-session.sh" "$1" "$(pwd)/comb.tab" "$work"
