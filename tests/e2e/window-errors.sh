#!/bin/sh
# Start-up errors in the window itself, on a virtual display (see
# window-errors-session.sh).
# usage: window-errors.sh KORVATH XVFB_RUN XDOTOOL X11_CLOSE
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
"$2" -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" "$here/window-errors-session.sh" "$1" "$3" "$4" "$work"
