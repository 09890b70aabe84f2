#!/bin/sh
# Runs inside the virtual display: the window program started on damaged
# files. Each of its lines to the operator is one line with the program's
# prefix, written once. usage: window-messages-session.sh KORVATH COMB_TAB WORKDIR
set -u
korvath=$1
comb=$2
work=$3
name=e2e_window_messages
fail() { echo "$name: $*" >&2; [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null; exit 1; }
has_line() { [ -s "$1/stderr" ]; }

# case NAME: the program in $work/NAME until its first line and a second
# more (a start-up error stands in a message box until dismissed: the
# program is ended by force), then its lines checked.
run_case() {
    dir=$work/$1
    (cd "$dir" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
        exec "$korvath" 2>"$dir/stderr") &
    pid=$!
    n=0
    until has_line "$dir"; do
        n=$((n + 1))
        [ "$n" -le 600 ] || fail "$1: no line on stderr"
        sleep 0.1
    done
    sleep 1
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
    grep -v '^korvath: ' "$dir/stderr" | grep -q . && fail "$1: a line without the prefix: $(grep -v '^korvath: ' "$dir/stderr" | head -n 1)"
    [ "$(sort "$dir/stderr" | uniq -d | wc -l)" -eq 0 ] || fail "$1: a line written twice: $(sort "$dir/stderr" | uniq -d | head -n 1)"
    grep -q "$2" "$dir/stderr" || fail "$1: no line about $2: $(cat "$dir/stderr")"
}

mkdir "$work/comb" "$work/statedir" "$work/statebad"
head -c 1000 /dev/zero >"$work/comb/comb.tab"
ln -s "$comb" "$work/statedir/comb.tab"
mkdir "$work/statedir/korvath.state"
ln -s "$comb" "$work/statebad/comb.tab"
printf 'not a state file' >"$work/statebad/korvath.state"
run_case comb comb.tab
run_case statedir korvath.state
run_case statebad korvath.state
echo "$name: every line has the prefix and is written once"
exit 0
