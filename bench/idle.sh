#!/bin/sh
# The idle cabinet's CPU share, run on demand (not by ctest):
#   bench/idle.sh [BUILD_DIR [SECONDS]]      default: build, 30 s a figure
#
# The game in a window under Xvfb, and as the kiosk (--kiosk) under cage's
# headless backend with the pixman renderer, natively on Wayland (the video
# driver the kiosk unit asks for) and through Xwayland (what a bare `cage
# korvath` gives), each in attract mode (no credit) and idle with credit (a
# state file holding the credit of one bill, made by the headless runner),
# each with today's presentation and with the old one (KORVATH_PRESENT=every:
# every frame uploaded and presented whole by SDL's GL renderer) for the
# ratio. The share is the game's user + system time from /proc over SECONDS,
# after a few seconds to settle; cage's own share is given beside the
# kiosk's (Xwayland's too). With perf at hand (and the rights for uprobes)
# the tick intervals are measured too, from a probe on the tick; with grim,
# each kiosk's screen is taken and its lit share given. Last, the
# window-frames test compares the pictures of both presentations in a
# window and scaled to 1280x720 as in the kiosk.
#
# Needs Xvfb, xdotool, cage (Debian: xvfb xdotool cage xwayland). cage will
# not run as root: as root the kiosk runs as the user nobody.
set -eu
build=$(cd "${1:-build}" && pwd)
secs=${2:-30}
korvath=$build/korvath
settle=4
for tool in Xvfb xdotool cage; do
    command -v "$tool" >/dev/null 2>&1 || { echo "bench/idle.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$korvath" ] || { echo "bench/idle.sh: no $korvath; build first" >&2; exit 1; }

work=$(mktemp -d /tmp/korvath-idle.XXXXXX)
chmod 755 "$work"
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
as_user=
[ "$(id -u)" -eq 0 ] && as_user="runuser -u nobody --"
hz=$(getconf CLK_TCK)

# CPU ticks (user + system) of a process.
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
share() { echo "$1 $2" | awk -v hz="$hz" -v s="$secs" '{printf "%.1f", ($2 - $1) * 100 / (hz * s)}'; }

probe=
if command -v perf >/dev/null 2>&1 && perf probe -x "$korvath" -a 'korvath_tick=_ZN7korvath7Session4TickEv' >/dev/null 2>&1; then
    probe=probe_korvath:korvath_tick
fi
# Tick intervals of a running game over 10 s: mean, median, 99th percentile.
intervals() {
    [ -n "$probe" ] || { echo "(no perf probe: tick intervals not measured)"; return; }
    perf record -q -e "$probe" -p "$1" -o "$work/ticks.data" -- sleep 10 >/dev/null 2>&1 || { echo "(perf record failed)"; return; }
    perf script -i "$work/ticks.data" -F time 2>/dev/null | awk '
        { t = $1; sub(":", "", t); if (n++) d[n - 1] = (t - last) * 1000; last = t }
        END {
            m = n - 1
            if (m < 2) { print "(no ticks)"; exit }
            for (i = 1; i <= m; i++) { s += d[i]; for (j = i; j > 1 && d[j - 1] > d[j]; j--) { x = d[j]; d[j] = d[j - 1]; d[j - 1] = x } }
            printf "ticks %d, interval mean %.2f ms, median %.2f, 99th percentile %.2f\n", n, s / m, d[int(m / 2) + 1], d[int(m * 0.99) + 1]
        }'
}

# A folder for one run: comb.tab, and the state with or without credit.
prepare() {
    dir=$work/$1
    mkdir -p "$dir"
    cp "$work/comb.tab" "$dir/comb.tab"
    [ "$2" = credit ] && cp "$work/credit.state" "$dir/korvath.state"
    chmod -R a+rwX "$dir"
    echo "$dir"
}

# The comb.tab once, and a state holding a credit: a bill before tick 5.
(cd "$work" && "$korvath" --headless --ticks 1 --seed 1 >/dev/null)
printf '5 67 0\n' >"$work/bill.keys"
(cd "$work" && "$korvath" --headless --ticks 40 --seed 1 --keys bill.keys --state "$work/credit.state" >/dev/null)

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in 1 2 3 4 5 6 7 8 9 10; do [ -s "$work/display" ] && break; sleep 0.5; done
display=:$(cat "$work/display")

# The process named $1 that runs in the folder $2 (other games may run).
in_folder() {
    for p in $(pgrep -x "$1"); do
        [ "$(readlink "/proc/$p/cwd" 2>/dev/null)" = "$2" ] && { echo "$p"; return; }
    done
}

# One figure; the old presentation's gets the ratio to today's beside it.
now=
report() {  # WHERE MODE PRESENT SHARE EXTRA
    ratio=
    if [ "$3" = changed ]; then now=$4; else ratio=$(echo "$4 $now" | awk '$2 > 0 {printf ", %.1f times today'"'"'s", $1 / $2}'); fi
    printf '%s, %-7s, %-7s presentation: %5s %% of a core%s%s\n' "$1" "$2" "$3" "$4" "$5" "$ratio"
}

window() {  # MODE PRESENT
    dir=$(prepare "window-$1-$2" "$1")
    (cd "$dir" && exec env DISPLAY="$display" KORVATH_PRESENT="$2" "$korvath" --state "$dir/korvath.state") \
        >"$dir/log" 2>&1 &
    game_pid=$!
    sleep 2
    wid=$(DISPLAY="$display" xdotool search --name "Korvath Slot Machine" | head -n 1)
    DISPLAY="$display" xdotool windowfocus --sync "$wid" 2>/dev/null || true
    sleep "$settle"
    a=$(cpu_of "$game_pid")
    sleep "$secs"
    b=$(cpu_of "$game_pid")
    report "window under Xvfb" "$1" "$2" "$(share "$a" "$b")" ""
    printf "    %s\n" "$(intervals "$game_pid")"
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=
}

# The share of the 4:3 middle of a kiosk's screen that is not black, from
# grim, and the capture that first showed it lit, up to twenty half a second
# apart (cage's first captures of a scanned-out screen may be stale: see
# platform/README.md).
lit() {  # RUN_DIR SOCKET
    command -v grim >/dev/null 2>&1 || { echo "no grim"; return; }
    for try in $(seq 1 20); do
        $as_user env -i XDG_RUNTIME_DIR="$1/run" WAYLAND_DISPLAY="$2" grim -t ppm "$1/shot.ppm" 2>/dev/null || { echo "grim failed"; return; }
        share=$(lit_share "$1/shot.ppm")
        [ "$share" -ge 50 ] && break
        sleep 0.5
    done
    echo "screen: $share% of the 4:3 middle lit, at capture $try"
}
lit_share() {  # PPM
    header=$(head -c 32 "$1" | head -n 3 | tr '\n' ' ')
    set -- "$1" $header
    skip=$(printf 'P6\n%s %s\n255\n' "$3" "$4" | wc -c)
    od -An -v -tu1 -j "$skip" "$1" | awk -v w="$3" -v h="$4" '
        BEGIN { pw = int(h * 4 / 3); left = int((w - pw) / 2) }
        { for (i = 1; i <= NF; i++) { c[k % 3] = $i; k++; if (k % 3) continue
              x = (k / 3 - 1) % w; if (x < left + 2 || x >= left + pw - 2) continue
              mid++; lit += c[0] > 16 || c[1] > 16 || c[2] > 16 } }
        END { printf "%d\n", mid ? 100 * lit / mid : 0 }'
}

kiosk() {  # MODE PRESENT DRIVER
    dir=$(prepare "kiosk-$3-$1-$2" "$1")
    run=$dir/run
    mkdir -p "$run"
    chmod 700 "$run"
    [ -n "$as_user" ] && chown nobody "$run"
    (cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY $as_user env HOME="$dir" XDG_RUNTIME_DIR="$run" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 KORVATH_PRESENT="$2" SDL_VIDEODRIVER="$3" \
        cage -d -- "$korvath" --kiosk --state "$dir/korvath.state") >"$dir/log" 2>&1 &
    sleep 3
    cage_pid=$(in_folder cage "$dir")
    game_pid=$(in_folder korvath "$dir")
    [ -n "$cage_pid" ] && [ -n "$game_pid" ] || { echo "kiosk: the game did not start under cage"; cat "$dir/log"; return; }
    sleep "$settle"
    xwayland_pid=$(in_folder Xwayland "$dir")
    a=$(cpu_of "$game_pid"); ca=$(cpu_of "$cage_pid"); xa=${xwayland_pid:+$(cpu_of "$xwayland_pid")}
    sleep "$secs"
    b=$(cpu_of "$game_pid"); cb=$(cpu_of "$cage_pid"); xb=${xwayland_pid:+$(cpu_of "$xwayland_pid")}
    extra=" (cage $(share "$ca" "$cb") %${xwayland_pid:+, Xwayland $(share "$xa" "$xb") %})"
    report "kiosk, $(printf '%-7s' "$3")" "$1" "$2" "$(share "$a" "$b")" "$extra"
    printf "    %s\n" "$(intervals "$game_pid")"
    socket=$(ls "$run" | grep '^wayland-[0-9]*$' | head -n 1)
    printf "    %s\n" "$(lit "$dir" "$socket")"
    kill "$game_pid"  # cage leaves by itself when its client has gone
    sleep 1
    game_pid=
}

echo "idle CPU share over $secs s a figure (changed: today's presentation; every: the old one, every frame whole by SDL's GL renderer)"
for mode in attract credit; do
    for present in changed every; do window "$mode" "$present"; done
done
for driver in wayland x11; do
    for mode in attract credit; do
        for present in changed every; do kiosk "$mode" "$present" "$driver"; done
    done
done
frames=$build/tests/e2e/window-frames
if [ -x "$frames" ]; then
    for shape in window wide; do
        DISPLAY="$display" SDL_AUDIODRIVER=dummy "$frames" "$build/assets" "$shape" 2>&1 | sed "s/^/$shape: /"
    done
fi
[ -n "$probe" ] && perf probe -d "$probe" >/dev/null 2>&1 || true
