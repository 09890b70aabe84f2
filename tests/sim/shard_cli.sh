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
sed 's/"returned": /"returned": 5/' "$work/s1.json" >"$work/edited.json"
refuse "edited.json: the checksum of its figures does not match them" "$work/s2.json" "$work/edited.json" "$work/s3.json"

# A named pipe would keep merge waiting for ever, /dev/zero never ends, a
# file larger than any shard is not read: each is refused at once.
mkfifo "$work/pipe.json"
timeout 20 "$sim" merge "$work/pipe.json" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "merge of a named pipe did not exit 1"
grep -q "pipe.json: It is a named pipe (FIFO), not a regular file" "$work/err" || fail "pipe: $(cat "$work/err")"
timeout 20 "$sim" merge /dev/zero >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "merge of /dev/zero did not exit 1"
grep -q "/dev/zero: It is a character device" "$work/err" || fail "/dev/zero: $(cat "$work/err")"
truncate -s 2M "$work/large.json"
refuse "large.json: It is larger than 1048576 bytes" "$work/large.json"

# A report, JSON, shard or merge that cannot be written fails with a message.
if [ -w /dev/full ]; then
    for args in "--games 100 --machines 1 --quiet" "--games 100 --machines 1 --json --quiet" \
                "--games 100 --machines 2 --shard 1/2 --quiet" \
                "merge $work/s1.json $work/s2.json $work/s3.json" "merge --json $work/s1.json $work/s2.json $work/s3.json"; do
        "$sim" $args >/dev/full 2>"$work/err" && fail "$args to a full disk exited 0"
        grep -q "^korvath-sim: the report could not be written to the standard output: Disk full" "$work/err" ||
            fail "$args to a full disk: $(cat "$work/err")"
    done
fi

# A number out of range is refused naming both limits.
for args in "--games 0" "--games 1000000000001" "--rng-draws 1000000000001"; do
    "$sim" $args >/dev/null 2>"$work/err"
    [ $? -eq 2 ] || fail "$args did not exit 2"
    grep -q "takes a number .*from 1.* to 1000000000000 (10^12)" "$work/err" || fail "$args: $(cat "$work/err")"
done

"$sim" --games 100 --machines 2 --shard 3/2 >/dev/null 2>&1 && fail "--shard 3/2 was accepted"
"$sim" --games 100 --machines 2 --shard 1/3 --quiet >/dev/null 2>"$work/err" && fail "3 shards of 2 machines were accepted"
grep -q "more parts than machines" "$work/err" || fail "no message for more shards than machines: $(cat "$work/err")"
"$sim" --games 100 --machines 2 --shard 1/2 --html "$work/x.html" >/dev/null 2>&1 && fail "--html with --shard was accepted"
echo "shard and merge: ok"
