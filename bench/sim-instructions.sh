#!/bin/sh
# Instructions a paid game of korvath-sim, the default play and --exact,
# counted by callgrind (valgrind): a figure that other work on the machine
# does not move, where the games per second of bench_sim can move by half
# from one run to the next on a shared or virtual machine.
#
#   bench/sim-instructions.sh [BUILD_DIR [PLAYER OPTIONS...]]
#   bench/sim-instructions.sh build --double until:400
#
# Each way is played twice on one machine and one thread, the second run
# three times as many games as the first; the difference of the two counts
# over the difference of the games is the cost of a game, without the
# start-up (the tables, comb.tab's check) and with the screens kept for the
# seeds as a long run has them. Counts only korvath::sim::PlayLane and what
# it calls. Takes a few minutes (valgrind runs the program some fifty times
# slower).
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
sim=$(cd "$build" 2>/dev/null && pwd)/korvath-sim
[ -x "$sim" ] || { echo "bench/sim-instructions.sh: no $sim; build first" >&2; exit 1; }
command -v valgrind >/dev/null 2>&1 || {
    echo "bench/sim-instructions.sh: valgrind is missing (apt-get install valgrind)" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions of one run of $1 games, the further options after it.
count() {
    games=$1
    shift
    out="$work/callgrind.$games"
    (cd "$build" && valgrind --tool=callgrind --toggle-collect='korvath::sim::PlayLane*' \
        --callgrind-out-file="$out" "$sim" --games "$games" --machines 1 --threads 1 --quiet "$@" >/dev/null 2>&1) ||
        { echo "bench/sim-instructions.sh: korvath-sim failed under valgrind ($*)" >&2; exit 1; }
    callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

# Instructions a game between runs of $1 and 3 x $1 games.
per_game() {
    small=$1
    shift
    a=$(count "$small" "$@")
    b=$(count $((3 * small)) "$@")
    echo $(((b - a) / (2 * small)))
}

fast=$(per_game 100000 "$@")
exact=$(per_game 20000 --exact "$@")
echo "options: ${*:-(the default player)}"
echo "default play: $fast instructions a paid game"
echo "--exact:      $exact instructions a paid game"
awk -v e="$exact" -v f="$fast" 'BEGIN { printf "ratio:        %.2f\n", e / f }'
