#!/bin/sh
# The kiosk part of the packaging stage: the installed `korvath --kiosk`
# under the cage compositor with its headless backend, as an unprivileged
# user with its own XDG_RUNTIME_DIR, once natively on Wayland (the video
# drivers the kiosk unit asks for) and once through Xwayland (what a bare
# `cage korvath` gives). grim takes a screenshot, which must show the
# cabinet full screen (4:3 between black bars, many colours); the trace must
# go on growing, since a kiosk has no keyboard to give the window the focus.
# Then the game is stopped with SIGTERM; cage ends with it and nothing of
# the user is left running.
# usage: tests/package/kiosk.sh USER HOME OUT_DIR   (as root; the screenshots go to OUT_DIR)
#
# Two things of Debian 12's cage 0.1.4 (wlroots 0.15) shape this script:
# - cage shows a full-screen window by direct scan-out; a screencopy of such
#   a screen makes it compose into its own buffers again, and the first
#   pictures it gives then (one to three in our runs, half a second apart)
#   are the stale black one of cage's start, whatever the game draws; every
#   later one is right. cage composes such a capture at once, with the
#   damage it holds at that moment, so a capture comes out right only once
#   a commit of the game has fallen just before it; a game that commits
#   when its picture changes (a few times a second through Xwayland) gave
#   up to fourteen stale captures in a row. So a first capture is thrown
#   away and the picture is taken again until it shows the cabinet, up to
#   twenty times (ten seconds).
# - cage aborts on SIGTERM (its signal handler terminates a wrong display:
#   "wl_display_terminate: Assertion ... failed"). So the game is stopped
#   first; cage leaves by itself when its client has gone.
set -eu
user=$1 home=$2 out=$3
say() { echo "korvath-package: kiosk: $*" >&2; }
fail() { say "$*"; exit 1; }
for tool in cage grim Xwayland; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (apt-get install cage grim xwayland)"
done
unit=$(dpkg -L korvath | grep 'korvath-kiosk.service$')
drivers=$(sed -n 's/^Environment=SDL_VIDEODRIVER=//p' "$unit")
[ -n "$drivers" ] || fail "$unit sets no SDL_VIDEODRIVER"

run=$(mktemp -d /tmp/korvath-kiosk-run.XXXXXX)
chown "$user" "$run"
chmod 700 "$run"
cage_pid=
# A process and all it started, by their ids.
tree() { for child in $(pgrep -P "$1"); do tree "$child"; done; echo "$1"; }
# On a failure: runuser, cage and what it started (Xwayland, the game).
stop_all() {
    if [ -n "$cage_pid" ]; then
        for pid in $(tree "$cage_pid"); do kill -KILL "$pid" 2>/dev/null || true; done
    fi
    rm -rf "$run"
}
trap stop_all EXIT

# The share of the screen that is not black (any channel above 16), in the
# 4:3 middle and in the bars either side, and the number of coarse colours
# (3 bits a channel) that cover at least 50 pixels. A binary PPM from grim.
measure() {
    header=$(head -c 32 "$1" | head -n 3 | tr '\n' ' ')
    set -- "$1" $header
    [ "$2" = P6 ] && [ "$5" = 255 ] || { echo "bad"; return; }
    skip=$(printf 'P6\n%s %s\n255\n' "$3" "$4" | wc -c)
    od -An -v -tu1 -j "$skip" "$1" | awk -v w="$3" -v h="$4" '
        BEGIN { pw = int(h * 4 / 3); if (pw > w) pw = w; left = int((w - pw) / 2) }
        {
            for (i = 1; i <= NF; i++) {
                c[k % 3] = $i; k++
                if (k % 3) continue
                x = (k / 3 - 1) % w
                lit = c[0] > 16 || c[1] > 16 || c[2] > 16
                if (x >= left + 2 && x < left + pw - 2) { mid++; midLit += lit }
                else if (x < left - 2 || x >= left + pw + 2) { bar++; barLit += lit }
                bin[int(c[0] / 32) * 64 + int(c[1] / 32) * 8 + int(c[2] / 32)]++
            }
        }
        END {
            for (b in bin) if (bin[b] >= 50) colours++
            printf "%d %d %d %d\n", (mid ? 100 * midLit / mid : 0), (bar ? 1000 * barLit / bar : 0), colours, w * h
        }'
}

kiosk() {
    name=$1 videodriver=$2
    trace=$home/$name.jsonl
    rm -f "$trace"
    runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin USER="$user" XDG_RUNTIME_DIR="$run" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER="$videodriver" \
        cage -d -- korvath --kiosk --trace "$trace" >"$home/$name.log" 2>&1 &
    cage_pid=$!  # runuser's, which waits for cage
    # Up when the game has ticked for a second or so.
    i=0
    while [ "$(cat "$trace" 2>/dev/null | wc -l)" -lt 30 ]; do
        kill -0 "$cage_pid" 2>/dev/null || { cat "$home/$name.log" >&2; fail "$name: cage ended before the game ticked"; }
        i=$((i + 1))
        [ $i -lt 300 ] || { cat "$home/$name.log" >&2; fail "$name: the game did not tick within 30 s"; }
        sleep 0.1
    done
    socket=$(ls "$run" | grep '^wayland-[0-9]*$' | head -n 1)
    [ -n "$socket" ] || fail "$name: cage made no Wayland socket in $run"
    shot() {
        runuser -u "$user" -- env -i XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY="$socket" grim -t ppm "$1"
    }
    shot "$home/$name-first.ppm" || fail "$name: grim cannot take a screenshot"
    # The picture: up to twenty tries half a second apart.
    good=
    for try in $(seq 1 20); do
        sleep 0.5
        shot "$home/$name.ppm" || fail "$name: grim cannot take a screenshot"
        set -- $(measure "$home/$name.ppm")
        say "$name: screenshot $try: ${1}% of the 4:3 middle lit, ${2}/1000 of the bars lit, $3 colours, $4 pixels"
        if [ "$1" -ge 50 ] && [ "$2" -le 10 ] && [ "$3" -ge 40 ]; then good=$try; break; fi
    done
    cp "$home/$name.ppm" "$out/$name.ppm"
    [ -n "$good" ] || fail "$name: the screen does not show the cabinet full screen (see $out/$name.ppm)"
    # Still ticking after the screenshots.
    before=$(wc -l <"$trace")
    sleep 2
    after=$(wc -l <"$trace")
    [ $((after - before)) -ge 20 ] || fail "$name: the game stopped ticking under cage ($before, then $after trace lines in 2 s)"
    # The game stops on SIGTERM; cage ends with its client.
    game=$(tree "$cage_pid" | while read -r pid; do if [ "$(ps -o comm= -p "$pid")" = korvath ]; then echo "$pid"; fi; done)
    [ -n "$game" ] || fail "$name: no korvath process under cage"
    [ "$(echo "$game" | wc -l)" -eq 1 ] || fail "$name: more than one korvath under cage: $game"
    kill -TERM "$game"
    i=0
    while kill -0 "$cage_pid" 2>/dev/null; do
        i=$((i + 1))
        [ $i -lt 150 ] || fail "$name: cage did not end within 15 s after the game's SIGTERM"
        sleep 0.1
    done
    status=0
    wait "$cage_pid" || status=$?
    cage_pid=
    [ "$status" -eq 0 ] || { cat "$home/$name.log" >&2; fail "$name: cage (and the game in it) ended with status $status"; }
    sleep 0.5
    # Running, that is: an exited Xwayland that the init of a container has
    # not reaped yet is no fault of the game's.
    left=$(ps -u "$user" -o pid=,stat=,args= | awk '$2 !~ /^Z/' || true)
    [ -z "$left" ] || fail "$name: left running after the game stopped: $left"
    say "$name: the cabinet on screen, $after trace lines, stopped cleanly"
}

kiosk kiosk-wayland "$drivers"
kiosk kiosk-xwayland x11
