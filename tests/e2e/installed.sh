#!/bin/sh
# The installed program: cmake --install into a scratch prefix, then runs
# with an empty home from an empty folder, checking where each file is read
# and written: the assets from PREFIX/share/korvath/assets, game.ini from
# PREFIX/etc/korvath (the user's ~/.config/korvath/game.ini instead when it
# exists; --ini wins), comb.tab (taken from PREFIX/share/korvath on the
# first start) and korvath.state in the state folder
# ($STATE_DIRECTORY, $XDG_STATE_HOME/korvath, ~/.local/state/korvath), made
# with mode 0700. A game.ini is told apart by its test-mode code: with it F9
# is a bill of 100, without it nothing.
# usage: installed.sh BUILD_DIR TEST_MODE_CODE [XVFB_RUN]
set -eu
build=$(cd "$1" && pwd)
code=$2
xvfb_run=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fail() {
    echo "e2e_installed: $*" >&2
    [ -s "$work/err" ] && sed 's/^/  korvath: /' "$work/err" >&2
    exit 1
}
prefix=$work/opt/korvath
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
home=$work/home
mkdir "$home" "$work/run"
mode() { stat -c %a "$1"; }

# korvath ARGS...: the installed program, from the empty folder, with only
# the environment given in ENV_EXTRA ("NAME=VALUE ...").
ENV_EXTRA=""
korvath() {
    (cd "$work/run" && env -u KORVATH_ASSETS -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u STATE_DIRECTORY \
        HOME="$home" $ENV_EXTRA "$prefix/bin/korvath" "$@")
}
printf '5 120 0\n' >"$work/f9.keys"
# f9_credit ARGS...: the credit F9 added in a short headless run.
f9_credit() {
    korvath --headless --ticks 20 --seed 1 --keys "$work/f9.keys" --trace "$work/f9.jsonl" "$@" 2>"$work/err" ||
        fail "the headless run $* failed"
    first=$(sed -n '4p' "$work/f9.jsonl" | sed 's/.*"Credit":\(-\{0,1\}[0-9]*\).*/\1/')
    last=$(tail -n 1 "$work/f9.jsonl" | sed 's/.*"Credit":\(-\{0,1\}[0-9]*\).*/\1/')
    echo $((last - first))
}
printf '[MAIN]\ntestmode=%s\n' "$code" >"$prefix/etc/korvath/game.ini"

# The first run: assets from the prefix, game.ini from PREFIX/etc, comb.tab
# taken from PREFIX/share/korvath into ~/.local/state/korvath (no build),
# made private; nothing in the folder it runs in, and no state file (the
# headless runner keeps none).
packaged=$prefix/share/korvath/comb.tab
[ -s "$packaged" ] || fail "the install has no comb.tab in $prefix/share/korvath"
[ "$(f9_credit)" -eq 1000 ] || fail "PREFIX/etc/korvath/game.ini was not read (F9 gave no bill)"
state=$home/.local/state/korvath
[ -s "$state/comb.tab" ] || fail "comb.tab was not put into $state"
cmp -s "$packaged" "$state/comb.tab" || fail "$state/comb.tab is not the package's table"
! grep -q "Building" "$work/err" || fail "the first start built comb.tab, though the install carries it"
[ "$(mode "$state")" = 700 ] || fail "$state has mode $(mode "$state"), not 700"
[ "$(mode "$home/.local/state")" = 700 ] || fail "$home/.local/state has mode $(mode "$home/.local/state"), not 700"
[ -z "$(ls -A "$work/run")" ] || fail "the program wrote into the folder it ran in: $(ls -A "$work/run")"
[ ! -e "$state/korvath.state" ] || fail "the headless runner kept a state without --state"
# The second run reads that comb.tab (no build).
korvath --headless --ticks 300 2>"$work/err" || fail "the installed korvath --headless --ticks 300 failed"
! grep -q "Building" "$work/err" || fail "comb.tab in $state was built again instead of read"

# A damaged copy in the install (one byte of a seed changed) is named and the
# table is built, the same table; every line the program wrote to the
# operator, the build's progress too, begins with "korvath: ".
cp "$packaged" "$work/good.tab"
byte=$(od -An -tu1 -j 1312000 -N 1 "$packaged" | tr -d ' ')
printf "\\$(printf %o $((byte ^ 64)))" | dd of="$packaged" bs=1 seek=1312000 conv=notrunc 2>/dev/null
cmp -s "$packaged" "$work/good.tab" && fail "the copy in the install was not damaged"
rm "$state/comb.tab"
korvath --headless --ticks 1 2>"$work/err" || fail "the run with a damaged copy in the install failed"
grep -q "^korvath: $packaged: .*the combination table is built instead" "$work/err" || fail "the damaged copy was not named"
grep -q "^korvath: Building the combination table (comb.tab): 100%$" "$work/err" || fail "no progress of the build of comb.tab"
! grep -v "^korvath: " "$work/err" >/dev/null || fail "a line without \"korvath: \": $(grep -v "^korvath: " "$work/err" | head -n 1)"
cmp -s "$state/comb.tab" "$work/good.tab" || fail "the table built is not the package's table"
cp "$work/good.tab" "$packaged"

# The user's game.ini is read instead of the machine's; --ini wins over both.
mkdir -p "$home/.config/korvath"
printf '[MAIN]\ntestmode=0\n' >"$home/.config/korvath/game.ini"
[ "$(f9_credit)" -eq 0 ] || fail "$home/.config/korvath/game.ini was not read"
printf '[MAIN]\ntestmode=%s\n' "$code" >"$work/other.ini"
[ "$(f9_credit --ini "$work/other.ini")" -eq 1000 ] || fail "--ini was not read"
ENV_EXTRA="XDG_CONFIG_HOME=$work/xc"
[ "$(f9_credit)" -eq 1000 ] || fail "with XDG_CONFIG_HOME set and no game.ini there, PREFIX/etc's was not read"

# The state folder from XDG_STATE_HOME, and from systemd's STATE_DIRECTORY.
ENV_EXTRA="XDG_STATE_HOME=$work/xs"
korvath --headless --ticks 1 2>"$work/err" || fail "the run with XDG_STATE_HOME failed"
[ -s "$work/xs/korvath/comb.tab" ] || fail "comb.tab is not in \$XDG_STATE_HOME/korvath"
mkdir -m 700 "$work/sd"
cp "$state/comb.tab" "$work/sd/"
ENV_EXTRA="STATE_DIRECTORY=$work/sd XDG_STATE_HOME=$work/xs2"
korvath --headless --ticks 1 2>"$work/err" || fail "the run with STATE_DIRECTORY failed"
! grep -q "Building" "$work/err" || fail "comb.tab in \$STATE_DIRECTORY was not read"
[ ! -e "$work/xs2" ] || fail "with STATE_DIRECTORY set, \$XDG_STATE_HOME was used"
ENV_EXTRA=""

# Every program installed has its manual page.
for program in "$prefix"/bin/*; do
    name=$(basename "$program")
    [ -n "$(ls "$prefix/share/man/man1/$name.1.gz" "$prefix/share/man/man6/$name.6.gz" 2>/dev/null)" ] ||
        fail "$name has no manual page in $prefix/share/man"
done

# The assets' sha256 of the identity is one figure: the build's program on
# the build's assets/ (which holds CMake's files too), the installed program
# on PREFIX/share/korvath/assets, and the command docs/audit.md gives.
# assets_sha ASSET_DIR PROGRAM...: the figure the program keeps in its state.
assets_sha() {
    dir=$1
    shift
    rm -f "$work/id.state"
    mkdir -p "$work/id"
    (cd "$work/id" && env KORVATH_ASSETS="$dir" HOME="$home" "$@" --headless --ticks 2 --state "$work/id.state" 2>"$work/err") ||
        fail "the headless run of $* with a state file failed"
    "$build/korvath-audit" --json "$work/id.state" | grep -o '"assets_sha256": "[0-9a-f]*"' | cut -d'"' -f4
}
# The command of docs/audit.md, in ASSET_DIR.
documented_sha() {
    (cd "$1" && find . -type f \( -name '*.bmp' -o -name '*.wav' -o -path './font/*.txt' \) -printf '%P\n' |
        LC_ALL=C sort | xargs -r -d '\n' sha256sum -- | sha256sum | cut -c1-64)
}
built_sha=$(assets_sha "$build/assets" "$build/korvath")
installed_sha=$(assets_sha "$prefix/share/korvath/assets" "$prefix/bin/korvath")
[ ${#built_sha} -eq 64 ] || fail "the build's identity has no assets sha256 ('$built_sha')"
[ "$built_sha" = "$installed_sha" ] || fail "the assets sha256 is $built_sha in the build, $installed_sha installed"
for dir in "$build/assets" "$prefix/share/korvath/assets"; do
    [ "$(documented_sha "$dir")" = "$built_sha" ] || fail "the documented command gives $(documented_sha "$dir") in $dir, the program $built_sha"
done
rm -rf "$work/id" "$work/id.state"

# KORVATH_ASSETS still points elsewhere; a moved tree finds its own assets.
ENV_EXTRA="KORVATH_ASSETS=$work/no-assets"
if korvath --headless --ticks 1 2>"$work/err"; then fail "KORVATH_ASSETS was not used"; fi
grep -q "$work/no-assets" "$work/err" || fail "the missing assets are not named"
ENV_EXTRA=""
mv "$work/opt" "$work/moved"
prefix=$work/moved/korvath
korvath --headless --ticks 1 2>"$work/err" || fail "the moved tree does not find its assets"

if [ -z "$xvfb_run" ]; then
    echo "e2e_installed: headless places checked; the window's state file needs xvfb-run"
    exit 0
fi
# The window keeps korvath.state in the state folder; game.ini "statefile"
# names another one there, and --state any file.
# window ARGS...: runs the installed window on a virtual display as a
# kiosk until it has ticked, then stops it with SIGTERM.
cat >"$work/session.sh" <<'SESSION'
#!/bin/sh
SDL_AUDIODRIVER=dummy "$@" --kiosk --trace "$TRACE" 2>"$ERR" &
pid=$!
n=0
until [ "$(wc -l 2>/dev/null <"$TRACE" || echo 0)" -ge 30 ] || [ $n -ge 600 ]; do n=$((n + 1)); sleep 0.1; done
kill -TERM $pid
wait $pid
SESSION
window() {
    (cd "$work/run" && env -u KORVATH_ASSETS -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u STATE_DIRECTORY \
        HOME="$home" TRACE="$work/w.jsonl" ERR="$work/err" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        "$xvfb_run" -a -n $((100 + $$ % 800)) sh "$work/session.sh" "$prefix/bin/korvath" "$@") ||
        fail "the installed window $* failed"
    rm -f "$work/w.jsonl"
}
rm -f "$home/.config/korvath/game.ini"
window
[ -s "$state/korvath.state" ] || fail "the window did not keep korvath.state in $state"
printf '[OPTIONS]\nstatefile=cabinet.state\n' >"$prefix/etc/korvath/game.ini"
window
[ -s "$state/cabinet.state" ] || fail "game.ini statefile=cabinet.state is not in the state folder"
window --state "$work/given.state"
[ -s "$work/given.state" ] || fail "--state was not kept"
[ -z "$(ls -A "$work/run")" ] || fail "the window wrote into the folder it ran in: $(ls -A "$work/run")"
echo "e2e_installed: assets, game.ini, comb.tab and korvath.state where they belong"
