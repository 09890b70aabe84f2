#!/bin/sh
# A real Slurm run of the par sheet on this machine: starts munged, slurmctld
# and slurmd in the foreground with a configuration of their own (temporary
# folder, free ports, proctrack/linuxproc), submits an array job of 4 shards
# with sbatch, waits for it, merges the shards and compares the report with
# the same run played in one piece; then stops the daemons it started.
#   slurm_run.sh BUILD_DIR       (as root: slurmd starts the jobs)
set -u
build=$(cd "${1:-build}" && pwd)
sim="$build/korvath-sim"
comb="$build/comb.tab"
say() { echo "korvath: slurm: $*" >&2; }
[ "$(id -u)" -eq 0 ] || { say "this test starts slurmd, which must run as root; run it as root"; exit 1; }
for tool in munged slurmctld slurmd sbatch scontrol sinfo; do
    command -v $tool >/dev/null 2>&1 || { say "$tool is missing: install the Debian packages slurm-wlm and munge"; exit 1; }
done
[ -x "$sim" ] || { say "$sim is missing: build first (./test --plain)"; exit 1; }
# The shards share one comb.tab: build it once before they start.
[ -f "$comb" ] || "$sim" --games 1 --machines 1 --quiet --comb "$comb" >/dev/null || { say "building $comb failed"; exit 1; }

work=$(mktemp -d /tmp/korvath-slurm.XXXXXX)
chmod 0700 "$work"
pids=""
stop() {
    for p in $pids; do kill "$p" 2>/dev/null; done
    for p in $pids; do
        i=0
        while kill -0 "$p" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
        kill -9 "$p" 2>/dev/null
    done
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP
fail() {
    say "FAIL: $*"
    for log in "$work"/*.log; do [ -f "$log" ] && { echo "--- $log" >&2; tail -20 "$log" >&2; }; done
    exit 1
}

# Two TCP ports nobody listens on (from /proc/net/tcp and tcp6).
listening() { cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | awk 'NR > 1 && $4 == "0A" { split($2, a, ":"); print a[2] }'; }
free_port() {
    p=$1
    while listening | grep -qi "^$(printf %04X "$p")\$"; do p=$((p + 1)); done
    echo $p
}
base=$((20000 + $$ % 20000))
ctld_port=$(free_port $base)
slurmd_port=$(free_port $((ctld_port + 1)))

# munge with a key and a socket of its own.
dd if=/dev/urandom of="$work/munge.key" bs=1024 count=1 2>/dev/null
chmod 0400 "$work/munge.key"
munged --foreground --force --socket="$work/munge.sock" --key-file="$work/munge.key" \
    --pid-file="$work/munged.pid" --log-file="$work/munged.log" --seed-file="$work/munged.seed" \
    >"$work/munged.out.log" 2>&1 &
pids="$pids $!"

node=$(hostname -s)
cpus=$(nproc)
mkdir -p "$work/state" "$work/spool" "$work/out"
cat >"$work/slurm.conf" <<CONF
ClusterName=korvath
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge.sock
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
SlurmdTimeout=60
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=korvath Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$work/slurm.conf"

i=0
while [ ! -S "$work/munge.sock" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "munged did not start"; sleep 0.1
done
slurmctld -D -i -f "$SLURM_CONF" >"$work/slurmctld.out.log" 2>&1 &
pids="$pids $!"
slurmd -D -N "$node" -f "$SLURM_CONF" >"$work/slurmd.out.log" 2>&1 &
pids="$pids $!"
i=0
until sinfo -h -o %T 2>/dev/null | grep -q "^idle"; do
    i=$((i + 1)); [ $i -gt 120 ] && fail "the node did not become idle"; sleep 0.5
done
say "slurmctld on port $ctld_port, slurmd on port $slurmd_port, node $node idle"

# The run: 4 shards of an array job, each on 2 CPUs.
run="--games 120000 --machines 10 --seed 7 --double once --quiet --comb $comb"
cat >"$work/shards.sbatch" <<JOB
#!/bin/sh
#SBATCH --job-name=korvath-par
#SBATCH --array=1-4
#SBATCH --cpus-per-task=2
#SBATCH --output=$work/out/shard-%a.log
exec "$sim" $run --threads 2 --shard \${SLURM_ARRAY_TASK_ID}/4 >"$work/out/shard-\${SLURM_ARRAY_TASK_ID}.json"
JOB
timeout 300 sbatch --wait "$work/shards.sbatch" >"$work/sbatch.log" 2>&1 || fail "the array job failed: $(cat "$work/sbatch.log")"
for k in 1 2 3 4; do [ -s "$work/out/shard-$k.json" ] || fail "shard $k wrote nothing"; done
"$sim" merge --json "$work"/out/shard-*.json | sed '/"seconds"/,$d' >"$work/merged.json" || fail "merge failed"
"$sim" $run --json | sed '/"seconds"/,$d' >"$work/whole.json" || fail "the run in one piece failed"
cmp -s "$work/merged.json" "$work/whole.json" || { diff "$work/merged.json" "$work/whole.json" >&2; fail "merged report differs"; }
say "$(cat "$work/sbatch.log"): its 4 shards merged into the single run's report"
