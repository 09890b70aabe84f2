#!/bin/sh
# check-layers.sh CMAKE SOURCE_DIR: the real tree passes the layer check; a
# copy of a few folders with one upward and one sideways include fails it.
set -eu
cmake=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fail() { echo "check-layers: $*" >&2; exit 1; }

"$cmake" -DKORVATH_SOURCE_DIR="$src" -P "$src/cmake/CheckLayers.cmake" || fail "the tree itself breaks the layers"

mkdir -p "$work/core" "$work/reels" "$work/poker" "$work/shell"
printf '#pragma once\n#include "core/Wrap.h"\n' >"$work/core/Machine.h"
printf '#pragma once\n' >"$work/core/Wrap.h"
printf '#pragma once\n' >"$work/shell/Form.h"
printf '#include "core/Machine.h"\n#include <vector>\n#include "Local.h"\n' >"$work/reels/Fine.cpp"
"$cmake" -DKORVATH_SOURCE_DIR="$work" -P "$src/cmake/CheckLayers.cmake" >/dev/null 2>&1 || fail "a tree of downward includes was refused"

printf '#include "core/Machine.h"\n#include "shell/Form.h"\n' >"$work/reels/Up.cpp"
printf '#include "reels/vReels.h"\n' >"$work/poker/Side.cpp"
if "$cmake" -DKORVATH_SOURCE_DIR="$work" -P "$src/cmake/CheckLayers.cmake" >"$work/out" 2>&1; then
    fail "an upward include was accepted"
fi
grep -q 'reels/Up.cpp: includes "shell/Form.h" from shell/' "$work/out" || { cat "$work/out"; fail "the upward include is not named"; }
grep -q 'poker/Side.cpp: includes "reels/vReels.h" from reels/' "$work/out" || { cat "$work/out"; fail "the sideways include is not named"; }
if grep -q 'Fine.cpp' "$work/out"; then fail "a downward include was reported"; fi
echo "check-layers: ok"
