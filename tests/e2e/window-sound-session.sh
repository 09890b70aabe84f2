#!/bin/sh
# Runs inside the virtual display: a session with the loudest overlaps of
# sounds (ten bills at once, the reels spinning and stopping, wins counted)
# played through SDL's disk audio driver, which writes the mixed output to a
# file: signed 16-bit samples in the byte order of the machine, the two
# channels interleaved (the format the mixer opens).
# usage: window-sound-session.sh KORVATH XDOTOOL WORKDIR
set -u
korvath=$1
xdotool=$2
work=$3
name=e2e_window_sound
. "$(dirname "$0")/window-lib.sh"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
start_window
"$xdotool" key --delay 1 c c c c c c c c c c
sleep 0.3
"$xdotool" key --delay 1 c c c c c c c c c c
sleep 1
# Nine lines, the highest bet, then spins; each spin's stops, its win counted.
"$xdotool" key 9 0 0 0 0
for spin in 1 2 3 4 5 6; do
    "$xdotool" key Return
    sleep 0.4
    "$xdotool" key Return c c
    sleep 1.2
    "$xdotool" key Return
    sleep 0.3
done
quit_window

[ -s "$work/sound.raw" ] || fail "the disk audio driver wrote nothing"
# Samples at full scale (32767 or -32768): clipped by the mix.
od -An -v -t d2 -w2 "$work/sound.raw" | awk -v name="$name" '
    { n++; v = $1 + 0; if (v >= 32767 || v <= -32768) full++; if (v != 0) loud++ }
    END {
        printf "%s: %d samples, %d sounding, %d at full scale\n", name, n, loud, full
        if (loud < 22050) { print name ": hardly any sound was played" > "/dev/stderr"; exit 1 }
        if (full > 0) { print name ": the mix clipped" > "/dev/stderr"; exit 1 }
    }' || fail "see above"
exit 0
