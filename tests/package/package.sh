#!/bin/sh
# The packaging stage of ./test (./test --package), run as root on a machine
# that may be changed (CI's): builds the .deb, checks it with lintian,
# desktop-file-validate and systemd-analyze verify, installs it with apt-get,
# runs the installed game as an unprivileged user with an empty home
# (headless, in a window under Xvfb, and full screen under the cage kiosk
# compositor: tests/package/kiosk.sh), then purges the package and
# removes the user, leaving the machine as it was.
# usage: tests/package/package.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
say() { echo "korvath-package: $*" >&2; }
fail() { say "$*"; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "the packaging stage installs a package and makes a user: run it as root"

cmake --build "$build" --target package -j"${KORVATH_JOBS:-$(nproc)}" >"$build/package.log" 2>&1 ||
    { tail -n 30 "$build/package.log" >&2; fail "making the package failed"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/korvath_${version}_$(dpkg --print-architecture).deb
[ -s "$deb" ] || fail "no package $deb"
say "made $deb"

# lintian: no errors; the rest is shown.
lintian --display-info "$deb" >"$build/lintian.txt" 2>&1 || true
sed 's/^/  lintian: /' "$build/lintian.txt" >&2
! grep -q '^E:' "$build/lintian.txt" || fail "lintian finds errors in the package"
work=$(mktemp -d)
user=korvath-pkgtest
cleanup() {
    userdel -r -f "$user" 2>/dev/null || true
    if dpkg-query -W -f='${Status}' korvath 2>/dev/null | grep -q "install ok installed"; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y korvath >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
dpkg-deb -x "$deb" "$work/tree"
desktop-file-validate "$work/tree/usr/share/applications/korvath.desktop" || fail "the desktop entry is not valid"

if dpkg-query -W -f='${Status}' korvath 2>/dev/null | grep -q "install ok installed"; then
    fail "a korvath package is installed already; purge it first (apt-get purge korvath)"
fi
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get cannot install the package"; }
unit=$(dpkg -L korvath | grep 'korvath-kiosk.service$')
systemd-analyze verify "$unit" >"$work/verify.txt" 2>&1 || { cat "$work/verify.txt" >&2; fail "systemd-analyze verify finds faults in $unit"; }
[ ! -s "$work/verify.txt" ] || { cat "$work/verify.txt" >&2; fail "systemd-analyze verify has remarks on $unit"; }
[ "$(systemctl is-enabled korvath-kiosk.service 2>/dev/null || true)" != enabled ] || fail "the package enabled the kiosk service"
say "installed; lintian, desktop-file-validate and systemd-analyze verify are content"

# An unprivileged user with an empty home.
userdel -r -f "$user" 2>/dev/null || true
useradd --create-home --home-dir "$work/home" --shell /bin/sh "$user"
chmod 755 "$work"
home=$work/home
[ -z "$(ls -A "$home" | grep -v '^\.\(bashrc\|profile\|bash_logout\)$')" ] || fail "the home of $user is not empty"
as_user() { runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin USER="$user" "$@"; }
state=$home/.local/state/korvath

as_user sh -c 'cd "$HOME" && korvath --headless --ticks 300' >"$work/headless.log" 2>&1 ||
    { cat "$work/headless.log" >&2; fail "the installed korvath --headless --ticks 300 failed"; }
[ -s "$state/comb.tab" ] || fail "the headless run did not put comb.tab into $state"
[ "$(stat -c '%a %U' "$state")" = "700 $user" ] || fail "$state is $(stat -c '%a %U' "$state"), not 700 $user"
# The first start took the package's table instead of building it.
cmp -s /usr/share/korvath/comb.tab "$state/comb.tab" || fail "$state/comb.tab is not the package's table"
grep -q "Building the combination table" "$work/headless.log" && fail "the first start built comb.tab, though the package carries it"
say "headless: comb.tab taken from the package into $state"

# The window under Xvfb for a few seconds, stopped by SIGTERM: korvath.state
# in the same folder.
cat >"$work/window.sh" <<'WINDOW'
#!/bin/sh
SDL_AUDIODRIVER=dummy korvath --kiosk --trace "$HOME/window.jsonl" 2>"$HOME/window.err" &
pid=$!
sleep 5
kill -TERM $pid
wait $pid
WINDOW
as_user xvfb-run -a -s "-screen 0 1024x768x24" sh "$work/window.sh" || { cat "$home/window.err" >&2; fail "the installed window failed"; }
[ "$(wc -l <"$home/window.jsonl")" -ge 20 ] || fail "the installed window did not tick"
[ -s "$state/korvath.state" ] || fail "the window did not keep korvath.state in $state"
if command -v korvath-audit >/dev/null 2>&1; then
    as_user korvath-audit >"$work/audit.txt" 2>&1 || { cat "$work/audit.txt" >&2; fail "korvath-audit cannot read $state/korvath.state"; }
fi
say "window: ran under Xvfb, kept $state/korvath.state"

# The kiosk: the game full screen under cage's headless backend.
sh "$(dirname "$0")/kiosk.sh" "$user" "$home" "$build" || fail "the installed game does not run as a kiosk under cage"

DEBIAN_FRONTEND=noninteractive apt-get purge -y korvath >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "purging the package failed"; }
[ ! -e /etc/korvath/game.ini ] || fail "the purge left /etc/korvath/game.ini"
[ ! -e /usr/bin/korvath ] || fail "the purge left /usr/bin/korvath"
say "purged; the package stage passed"
