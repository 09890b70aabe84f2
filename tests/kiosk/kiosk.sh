#!/bin/sh
# The kiosk stage of ./test (./test --kiosk): the package's kiosk service
# under a real systemd. A minimal Debian 12 (systemd, dbus and the package's
# dependencies, nothing else) is booted in a systemd-nspawn container, the
# .deb installed in it, and korvath-kiosk.service run as shipped; a drop-in
# of this test only gives cage its headless backend and takes the tty away
# (the container has no display and no tty1), and names a trace file.
#
# The service must start (READY=1) and tick; keep the credit of a restored
# state file across a watchdog restart (the game stopped with SIGSTOP), a
# SIGKILL of the game and a systemctl restart; stop within 5 s with result
# success; say in its status line why it cannot start (no assets, a folder
# for its state file) and give up within its start limit; and stand locked
# up, active, with the reason in its status line, on a damaged state file.
# Then the container is powered off and all it used removed.
# usage: tests/kiosk/kiosk.sh BUILD_DIR   (as root)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
. "$here/container.sh"
say() { echo "korvath-kiosk: $*" >&2; }
unit=korvath-kiosk.service
state=/var/lib/korvath/korvath.state
work=$(mktemp -d /tmp/korvath-kiosk-test.XXXXXX)
cleanup() {
    container_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
    say "$*"
    if [ -n "$ct_leader" ]; then
        in_container systemctl status --no-pager --lines=0 "$unit" 2>&1 | sed 's/^/  status: /' >&2 || true
        in_container journalctl --no-pager -n 40 -u "$unit" 2>&1 | sed 's/^/  journal: /' >&2 || true
        [ -z "${KORVATH_KIOSK_JOURNAL:-}" ] || in_container journalctl --no-pager -o short-precise >"$KORVATH_KIOSK_JOURNAL" 2>&1 || true
    fi
    exit 1
}
started=$(date +%s)

reason=$(container_unable)
if [ -n "$reason" ]; then
    say "skipped: this machine cannot boot a container: $reason"
    exit 0
fi

cmake --build "$build" --target package -j"${KORVATH_JOBS:-$(nproc)}" >"$work/package.log" 2>&1 ||
    { tail -n 30 "$work/package.log" >&2; fail "making the package failed"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/korvath_${version}_$(dpkg --print-architecture).deb
[ -s "$deb" ] || fail "no package $deb"

# The bills: a headless session with a state file, on the build's comb.tab.
printf '50 67 0\n60 67 0\n70 67 0\n' >"$work/bills.keys"
(cd "$build" && ./korvath --headless --ticks 200 --seed 1 --keys "$work/bills.keys" --state "$work/bills.state") >"$work/headless.log" 2>&1 ||
    { cat "$work/headless.log" >&2; fail "the headless session that inserts the bills failed"; }
# The machine's credit: the first "credit" of the JSON (meters_began has one too).
credit_of() { grep -o '"credit": *[0-9-]*' | head -n 1 | sed 's/.*: *//'; }
credit=$("$build/korvath-audit" --json "$work/bills.state" | credit_of)
[ -n "$credit" ] && [ "$credit" -gt 0 ] || fail "the headless session left no credit"

# The container: the package's dependencies only, as a cabinet would have.
deps=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/[[:space:]]//g' | grep . || true)
container_root $deps || fail "no root for the container"
cp "$deb" "$ct_root/root/korvath.deb"
cp "$work/bills.state" "$ct_root/root/bills.state"
container_boot || fail "the container does not boot"
say "booted a container with systemd $(in_container systemctl --version | sed -n '1s/^systemd \([0-9]*\).*/\1/p') ($(($(date +%s) - started)) s)"
in_container dpkg -i /root/korvath.deb >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; fail "the package does not install on a bare Debian 12 with its dependencies"; }
dropin=$ct_root/etc/systemd/system/$unit.d
mkdir -p "$dropin"
cat >"$dropin/test.conf" <<'DROPIN'
# The test's container: no display, no tty1.
[Unit]
ConditionPathExists=
[Service]
Environment=WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 SDL_AUDIODRIVER=dummy
Environment=KORVATH_TRACE=/var/lib/korvath/trace.jsonl
TTYPath=
StandardInput=null
TTYReset=no
TTYVHangup=no
TTYVTDisallocate=no
UtmpIdentifier=
DROPIN
in_container systemctl daemon-reload

prop() { in_container systemctl show -p "$1" --value "$unit"; }
# wait_until SECONDS WHAT COMMAND...: polls COMMAND every 0.2 s.
wait_until() {
    limit=$1 what=$2
    shift 2
    i=0
    until "$@"; do
        i=$((i + 1))
        [ $i -lt $((limit * 5)) ] || fail "$what: not within $limit s"
        sleep 0.2
    done
}
is_active() { [ "$(prop ActiveState)" = active ] && [ "$(prop SubState)" = running ]; }
game_pid() { in_container pgrep -P "$(prop MainPID)" -x korvath || true; }
trace_lines() { wc -l <"$ct_root/var/lib/private/korvath/trace.jsonl" 2>/dev/null || echo 0; }
ticking() {
    before=$(trace_lines)
    sleep 1
    [ $(($(trace_lines) - before)) -ge 20 ] || fail "$1: the game does not tick ($before, then $(trace_lines) trace lines in 1 s)"
}
credit_now() { in_container korvath-audit --json "$state" | credit_of; }
expect_credit() {
    now=$(credit_now)
    [ "$now" = "$credit" ] || fail "$1: the credit is ${now:-unreadable}, not $credit"
}
restarts() { prop NRestarts; }
stop_clean() {
    t0=$(date +%s%N)
    in_container timeout 30 systemctl stop "$unit" || fail "systemctl stop failed"
    ms=$((($(date +%s%N) - t0) / 1000000))
    [ $ms -le 5000 ] || fail "systemctl stop took $ms ms"
    [ "$(prop Result)" = success ] || fail "the stop ended with result $(prop Result)"
}
restore() {
    in_container korvath-audit --restore "$1" "$state" >"$work/restore.log" 2>&1 ||
        { cat "$work/restore.log" >&2; fail "korvath-audit --restore $1 failed"; }
}

# The first start takes the package's comb.tab, then says READY=1.
in_container timeout 600 systemctl start "$unit" || fail "the service does not start"
is_active || fail "started, the service is $(prop ActiveState)/$(prop SubState)"
[ "$(prop StatusText)" = running ] || fail "the status line says \"$(prop StatusText)\", not \"running\""
[ "$(in_container systemctl is-active seatd.service)" = active ] || fail "seatd, which the service wants, does not run"
ticking "started"
in_container cmp -s /usr/share/korvath/comb.tab /var/lib/korvath/comb.tab ||
    fail "the first start did not take the package's comb.tab"
say "the service started and ticks ($(($(date +%s) - started)) s), on the package's comb.tab"

# The bills, by the documented restore: the dynamic user is gone while the
# service is stopped, the file copied in by root becomes the game's.
stop_clean
restore /root/bills.state
in_container systemctl start "$unit" || fail "the service does not start on the restored state file"
ticking "restored"
expect_credit "after the restore"

# Started again after a fault: a new game, active, ticking, with its credit.
# again_after WHAT RESTARTS_BEFORE SECONDS
restarted() { [ "$(restarts)" -gt "$1" ] && is_active && [ -n "$(game_pid)" ]; }
again_after() {
    wait_until "$3" "$1: the service started again" restarted "$2"
    ticking "$1"
    expect_credit "$1"
}

# A hung game: the watchdog kills it after WatchdogSec and starts it again.
n=$(restarts) game=$(game_pid)
[ -n "$game" ] || fail "no game under cage"
in_container kill -STOP "$game"
again_after "a game stopped with SIGSTOP" "$n" 60
[ "$(in_container journalctl -u "$unit" --no-pager | grep -c 'Watchdog timeout')" -ge 1 ] ||
    fail "the restart after SIGSTOP was not the watchdog's"
say "the watchdog started a hung game again, with its credit"

# A crash: the game killed; cage ends with it, the service starts again, and
# the stop that runs after it is quiet.
n=$(restarts)
in_container kill -KILL "$(game_pid)"
again_after "a game killed with SIGKILL" "$n" 30
if in_container journalctl -u "$unit" --no-pager | grep -q -i -e 'usage:' -e 'pkill:'; then
    fail "the stop after a crash wrote pkill's complaints into the journal"
fi
say "a killed game was started again, with its credit"

# systemctl restart: the game's own stop, then a start.
t0=$(date +%s%N)
in_container timeout 60 systemctl restart "$unit" || fail "systemctl restart failed"
ms=$((($(date +%s%N) - t0) / 1000000))
is_active || fail "after systemctl restart the service is $(prop ActiveState)"
ticking "restarted"
expect_credit "after systemctl restart"
say "systemctl restart in $ms ms, with the credit"
stop_clean
say "systemctl stop in $ms ms, result success"

# start_failing WHAT STATUS_TEXT: the service cannot start. Each try ends at
# once with the reason in the status line, and systemd gives up within the
# start limit (5 starts in 60 s).
start_failing() {
    in_container systemctl reset-failed "$unit" 2>/dev/null || true
    t0=$(date +%s)
    in_container timeout 120 systemctl start "$unit" >/dev/null 2>&1 && fail "$1: the service started"
    # Failed, and no longer "activating (auto-restart)".
    gave_up() { [ "$(prop ActiveState)" = failed ]; }
    wait_until 60 "$1: systemd gives up" gave_up
    took=$(($(date +%s) - t0))
    in_container journalctl -u "$unit" --no-pager | grep -q "Start request repeated too quickly" ||
        fail "$1: the service failed, but not by its start limit"
    # After the last try, the reason stays in the status line (the program
    # waits until systemd has its STATUS= before it ends).
    seen=$(prop StatusText)
    case $seen in
        *"$2"*) ;;
        *) fail "$1: the status line says \"$seen\", not \"...$2...\"" ;;
    esac
    in_container systemctl status --no-pager "$unit" >"$work/status.txt" || true
    grep -q "Status: \"$2" "$work/status.txt" || { cat "$work/status.txt" >&2; fail "$1: systemctl status does not show the reason"; }
    say "$1: failed within the start limit in $took s; status: $seen"
    in_container systemctl reset-failed "$unit"
}

# The assets gone.
in_container mv /usr/share/korvath/assets /usr/share/korvath/assets.away
start_failing "no assets" "start-up failed: the asset folder /usr/share/korvath/assets does not exist; install the package again"
in_container mv /usr/share/korvath/assets.away /usr/share/korvath/assets

# A folder in the place of the state file.
in_container mv "$state" /root/kept.state
in_container mkdir "$state"

start_failing "a folder for the state file" "start-up failed: $state"
in_container rmdir "$state"

# A damaged state file: the machine stands locked up, active, and says why.
in_container sh -c "head -c 4096 /dev/urandom >/root/damaged.state"
in_container sh -c "cat /root/damaged.state >$state 2>/dev/null || cp /root/damaged.state $state"
in_container chown --reference=/var/lib/private/korvath "$state"
in_container timeout 60 systemctl start "$unit" || fail "the service does not start on a damaged state file"
n=$(restarts)
sleep 3
is_active || fail "on a damaged state file the service is $(prop ActiveState)/$(prop SubState)"
[ "$(restarts)" -eq "$n" ] || fail "on a damaged state file the service restarts"
text=$(prop StatusText)
case $text in
    "locked up: Memory error: call the attendant: $state: "*) ;;
    *) fail "on a damaged state file the status line says \"$text\"" ;;
esac
say "a damaged state file: locked up, active; status: $text"
stop_clean

# The credit comes back with the kept file.
restore /root/kept.state
in_container systemctl start "$unit" || fail "the service does not start on the kept state file"
expect_credit "after the kept file's restore"
stop_clean

# Powered off, nothing of the container is left.
root=$ct_root cgroups=$ct_cgroups made_run=$ct_made_nspawn_run
container_cleanup
[ -z "$ct_killed" ] || fail "the container did not power off"
[ ! -e "$root" ] || fail "the container's root $root is left"
for g in $cgroups; do [ ! -e "$g" ] || fail "the cgroup $g is left"; done
[ -z "$made_run" ] || [ ! -e /run/systemd/nspawn ] || fail "/run/systemd/nspawn is left"
! grep -q " $root[/ ]" /proc/self/mountinfo || fail "mounts under $root are left"
say "the kiosk stage passed in $(($(date +%s) - started)) s"
