#!/bin/sh
# The real program headless, with the build's comb.tab and assets: a key
# script with bills, bets and spins, a trace and a screenshot; then the
# errors a user can meet on the command line.
# usage: headless.sh KORVATH
set -eu
korvath=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fail() { echo "e2e_headless: $*" >&2; exit 1; }

cat >"$work/keys.txt" <<KEYS
# tick key shift: bills, 9 lines, three more per line, a spin, collect
120 67 0
121 67 0
130 57 0
140 48 0
150 48 0
160 48 0
200 13 0
400 13 0
600 13 0
KEYS
"$korvath" --headless --ticks 900 --seed 2024 --keys "$work/keys.txt" --trace "$work/a.jsonl" \
    --shot 210:"$work/spin.png" 2>"$work/err" || { cat "$work/err" >&2; fail "the run failed"; }
[ "$(wc -l <"$work/a.jsonl")" -eq 901 ] || fail "expected 901 trace lines"
[ -s "$work/spin.png" ] || fail "no screenshot written"
grep -q '"tick":200,' "$work/a.jsonl" || fail "tick 200 missing"
# The same seed and keys give the same trace.
"$korvath" --headless --ticks 900 --seed 2024 --keys "$work/keys.txt" --trace "$work/b.jsonl" 2>/dev/null
cmp -s "$work/a.jsonl" "$work/b.jsonl" || fail "two runs with one seed differ"

# A malformed key line: status 1, the file and the line named.
printf '1 67 0\n2 enter 0\n' >"$work/bad.txt"
if "$korvath" --headless --ticks 5 --keys "$work/bad.txt" 2>"$work/err"; then fail "a bad key script was accepted"; fi
grep -q "bad.txt:2" "$work/err" || fail "the key script error does not name the line"
# A bad argument: status 2 and the usage.
set +e
"$korvath" --headless --ticks many 2>"$work/err"
status=$?
set -e
[ "$status" -eq 2 ] || fail "a bad argument gave status $status"
grep -q "usage:" "$work/err" || fail "no usage after a bad argument"
echo "e2e_headless: ok"
