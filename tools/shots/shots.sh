#!/bin/sh
# One picture per state of the machine, a contact page and a behaviour report.
#   tools/shots/shots.sh [KORVATH] [OUTDIR] [--seeds N] [--ticks N] [--jobs N]
# Defaults: build-qa/korvath and build-qa/shots of the repository.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
korvath=${1:-$root/build-qa/korvath}
out=${2:-$root/build-qa/shots}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
if [ ! -x "$korvath" ]; then
    echo "shots.sh: no program at $korvath" >&2
    exit 2
fi
mkdir -p "$out"
rm -f "$out"/state-*.png
rm -rf "$out/work"
exec python3 "$here/shots.py" "$korvath" "$out" "$@"
