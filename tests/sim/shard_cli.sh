#!/bin/sh
# korvath-sim --shard and merge from the command line: three shards merge
# into the unsplit run's report; a missing, doubled or foreign shard is
# refused with exit status 1 and a message that names it.
#   shard_cli.sh KORVATH_SIM
set -u
sim=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
run="--games 3001 --machines 5 --seed 31 --double once --quiet"

"$sim" $run --json | sed '/"seconds"/,$d' >"$work/whole.json" || fail "the unsplit run failed"
for k in 1 2 3; do
    "$sim" $run --shard $k/3 >"$work/s$k.json" || fail "shard $k/3 failed"
done
"$sim" $run --seed 32 --shard 2/3 >"$work/other.json" || fail "the other run's shard failed"
"$sim" merge --json "$work/s3.json" "$work/s1.json" "$work/s2.json" >"$work/merged.full" || fail "merge failed"
sed '/"seconds"/,$d' "$work/merged.full" >"$work/merged.json"
cmp -s "$work/whole.json" "$work/merged.json" || { diff "$work/whole.json" "$work/merged.json" >&2; fail "merged report differs"; }
[ "$(wc -c <"$work/s1.json")" -lt 16000 ] || fail "a shard file is larger than 16 kB"
# The merged table gives no speed of its own: the shards ran apart.
"$sim" merge "$work/s1.json" "$work/s2.json" "$work/s3.json" >"$work/merged.txt" || fail "merge failed"
! grep -q "^Speed:" "$work/merged.txt" || fail "the merged report gives a speed: $(grep "^Speed:" "$work/merged.txt")"
grep -q "^Time: the slowest shard took [0-9.]* s" "$work/merged.txt" || fail "the merged report does not say what its time is"

refuse() {  # refuse MESSAGE FILES...
    message=$1
    shift
    "$sim" merge "$@" >/dev/null 2>"$work/err"
    status=$?
    [ $status -eq 1 ] || fail "merge $* exited with $status, not 1"
    grep -q "^korvath-sim: .*$message" "$work/err" || fail "merge $*: expected \"$message\", got: $(cat "$work/err")"
}
refuse "shard 2 of 3 is missing" "$work/s1.json" "$work/s3.json"
refuse "shard 1 of 3 is given twice" "$work/s1.json" "$work/s1.json" "$work/s2.json" "$work/s3.json"
refuse "different runs (seed 31 against 32)" "$work/s1.json" "$work/other.json" "$work/s3.json"
refuse "cannot read the shard file" "$work/s1.json" "$work/nothing.json"
echo '{"format": "korvath-sim shard 1"' >"$work/torn.json"
refuse "torn.json is not a korvath-sim shard file" "$work/torn.json"

"$sim" --games 100 --machines 2 --shard 3/2 >/dev/null 2>&1 && fail "--shard 3/2 was accepted"
"$sim" --games 100 --machines 2 --shard 1/3 --quiet >/dev/null 2>"$work/err" && fail "3 shards of 2 machines were accepted"
grep -q "more parts than machines" "$work/err" || fail "no message for more shards than machines: $(cat "$work/err")"
"$sim" --games 100 --machines 2 --shard 1/2 --html "$work/x.html" >/dev/null 2>&1 && fail "--html with --shard was accepted"
echo "shard and merge: ok"
