#!/bin/sh
# The "statefile" key of section OPTIONS in game.ini: the window program
# keeps its machine in the file it names, in korvath.state in the current
# folder when the key is missing, and in no file for "none". The headless
# runner never reads it: only --state makes it keep a state.
#
# The program is copied into a folder of its own, so that the game.ini
# beside it is the one under test; the art comes from the build folder.
# usage: statefile-setting.sh KORVATH COMB_TAB [XVFB_RUN XDOTOOL]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$(dirname "$1")" && pwd)
comb=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fail() { echo "statefile_setting: $*" >&2; exit 1; }

mkdir "$work/bin"
cp "$1" "$work/bin/korvath"
korvath=$work/bin/korvath
export KORVATH_ASSETS="$build/assets"
# A folder to run in, with the build's comb.tab: run_dir NAME
run_dir() {
    mkdir "$work/$1"
    ln -s "$comb" "$work/$1/comb.tab"
}
ini() { printf '[OPTIONS]\nstatefile=%s\n' "$1" >"$work/bin/game.ini"; }
# The credit of the machine saved in FILE, as the program restores it.
saved_credit() {
    (cd "$work/probe" && "$korvath" --headless --ticks 0 --state "$1" --trace "$work/probe/t.jsonl" 2>/dev/null) ||
        fail "the program could not go on from $1"
    sed -n 's/.*"Credit":\(-\{0,1\}[0-9]*\).*/\1/p' "$work/probe/t.jsonl"
}
run_dir probe

# Headless: the game.ini beside the program and one given with --ini both
# name a state file, and neither is written; --state is.
run_dir headless
ini "$work/named-headless.state"
(cd "$work/headless" && "$korvath" --headless --ticks 5 2>"$work/err") || { cat "$work/err" >&2; fail "headless run failed"; }
(cd "$work/headless" && "$korvath" --headless --ticks 5 --ini "$work/bin/game.ini" 2>"$work/err") ||
    { cat "$work/err" >&2; fail "headless run with --ini failed"; }
[ ! -e "$work/named-headless.state" ] || fail "the headless runner wrote the state file game.ini names"
[ ! -e "$work/headless/korvath.state" ] || fail "the headless runner wrote korvath.state without --state"
(cd "$work/headless" && "$korvath" --headless --ticks 5 --state mine.state 2>"$work/err") ||
    { cat "$work/err" >&2; fail "headless run with --state failed"; }
[ -s "$work/headless/mine.state" ] || fail "the headless runner did not write the file --state names"

if [ $# -lt 4 ]; then
    echo "statefile_setting: headless checked; the window checks need xvfb-run and xdotool (./run installs them)"
    exit 0
fi
xvfb_run=$3
xdotool=$4
# The program in a window in folder NAME: a bill, then Esc (status 0). The
# display search starts from a number of this process's own and of the run
# (see tests/e2e/window.sh); a virtual display that was not there for the
# program (it reports no display) is started once more.
runs=0
window() {
    for attempt in 1 2; do
        runs=$((runs + 1))
        rm -rf "$work/$1/session"
        mkdir "$work/$1/session"
        if (cd "$work/$1" && "$xvfb_run" -a -n $((100 + ($$ + 37 * runs) % 800)) -s "-screen 0 800x600x24" \
            "$here/../e2e/window-session.sh" "$korvath" "$xdotool" "$work/$1/session"); then
            return 0
        fi
        grep -q "no display available" "$work/$1/session/stderr" 2>/dev/null || break
    done
    fail "the window run in $1 failed"
}
last_credit() { tail -n 1 "$work/$1/session/trace.jsonl" | sed -n 's/.*"Credit":\(-\{0,1\}[0-9]*\).*/\1/p'; }

# The file game.ini names holds the credit the window ended with, and the
# next start goes on from it.
run_dir named
ini "$work/named.state"
window named
[ -s "$work/named.state" ] || fail "the window program did not write the state file game.ini names"
[ ! -e "$work/named/korvath.state" ] || fail "the window program wrote korvath.state, not the file game.ini names"
credit=$(last_credit named)
[ -n "$credit" ] && [ "$(saved_credit "$work/named.state")" = "$credit" ] ||
    fail "the saved credit is not the credit $credit the window ended with"
window named
grep -q "goes on from $work/named.state" "$work/named/session/stderr" ||
    fail "the second window start did not go on from $work/named.state"

# No key: korvath.state in the current folder.
run_dir default
rm "$work/bin/game.ini"
window default
[ -s "$work/default/korvath.state" ] || fail "without the key the window program did not write ./korvath.state"
[ "$(saved_credit "$work/default/korvath.state")" = "$(last_credit default)" ] ||
    fail "korvath.state does not hold the credit the window ended with"

# "none": no state at all.
run_dir none
ini none
window none
[ ! -e "$work/none/korvath.state" ] && [ ! -e "$work/none/none" ] ||
    fail "with statefile=none the window program still wrote a state file"
echo "statefile_setting: headless ignores the setting; the window keeps its state where game.ini says, or none"
