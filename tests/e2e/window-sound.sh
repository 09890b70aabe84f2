#!/bin/sh
# The program in a window on a virtual display, playing a session with the
# loudest overlaps of sounds through SDL's disk audio driver; no sample of the
# mix may reach full scale (see window-sound-session.sh).
# usage: window-sound.sh KORVATH XVFB_RUN XDOTOOL
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
ln -s "$(pwd)/comb.tab" "$work/comb.tab"
cd "$work"
"$2" -a -n $((100 + $$ % 800)) -s "-screen 0 800x600x24" "$here/window-sound-session.sh" "$1" "$3" "$work"
