#!/bin/sh
# check-layers.sh CMAKE SOURCE_DIR: the real tree passes the layer check; a
# small tree fails it on each rule, naming the file, the line and the rule:
# an upward and a sideways include, quoted or in angle brackets, a folder of
# sources that is in no layer (at the top or below a layer), and a library
# that links a layer above its own.
set -eu
cmake=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fail() { echo "check-layers: $*" >&2; exit 1; }
check() { "$cmake" -DKORVATH_SOURCE_DIR="$work" -P "$src/cmake/CheckLayers.cmake" >"$work/out" 2>&1; }
expect() {  # expect TEXT WHAT: the last check failed and said TEXT
    grep -qF "$1" "$work/out" || { cat "$work/out"; fail "$2 is not named"; }
}

"$cmake" -DKORVATH_SOURCE_DIR="$src" -P "$src/cmake/CheckLayers.cmake" || fail "the tree itself breaks the layers"

mkdir -p "$work/core" "$work/reels" "$work/poker" "$work/shell" "$work/tools/sim" "$work/build"
printf '#pragma once\n#include "core/Wrap.h"\n' >"$work/core/Machine.h"
printf '#pragma once\n' >"$work/core/Wrap.h"
printf '#pragma once\n' >"$work/shell/Form.h"
printf '#include "core/Machine.h"\n#include <vector>\n#include <SDL2/SDL.h>\n#include "Local.h"\n' >"$work/reels/Fine.cpp"
printf '#include "shell/Form.h"\n' >"$work/tools/sim/Tool.cpp"
printf 'add_library(korvath_reels STATIC Fine.cpp)\ntarget_link_libraries(korvath_reels PUBLIC korvath_core Threads::Threads)\n' \
    >"$work/reels/CMakeLists.txt"
# A build folder in the tree holds generated sources of its own.
touch "$work/build/CMakeCache.txt"
printf '#include "shell/Form.h"\n' >"$work/build/Generated.cpp"
check || { cat "$work/out"; fail "a tree of downward includes was refused"; }

printf '// an upward include\n#include "core/Machine.h"\n#include "shell/Form.h"\n' >"$work/reels/Up.cpp"
printf '#include <shell/Form.h>\n' >"$work/reels/Angle.cpp"
printf '#include "reels/vReels.h"\n' >"$work/poker/Side.cpp"
mkdir -p "$work/radio" "$work/reels/extra"
printf '#pragma once\n' >"$work/radio/Link.h"
printf '#pragma once\n' >"$work/reels/extra/Part.h"
printf 'add_library(korvath_reels STATIC Fine.cpp)\ntarget_link_libraries(korvath_reels PUBLIC korvath_core\n  korvath_shell)\n' \
    >"$work/reels/CMakeLists.txt"
if check; then fail "a tree that breaks every rule was accepted"; fi
expect 'reels/Up.cpp:3: includes "shell/Form.h" from shell/' "the upward include, with its line,"
expect 'reels/Angle.cpp:1: includes "shell/Form.h" from shell/' "the upward include in angle brackets"
expect 'poker/Side.cpp:1: includes "reels/vReels.h" from reels/' "the sideways include"
expect 'radio/Link.h:1: the folder radio/ holds sources but is in no layer' "a folder missing from the table"
expect 'reels/extra/Part.h:1: the folder reels/extra/ holds sources but is in no layer' "a subfolder missing from the table"
expect 'reels/CMakeLists.txt:3: korvath_reels links korvath_shell of shell/' "the library linked upward"
if grep -q 'Fine.cpp\|Tool.cpp\|Generated.cpp\|SDL' "$work/out"; then cat "$work/out"; fail "a sound include was reported"; fi
echo "check-layers: ok"
