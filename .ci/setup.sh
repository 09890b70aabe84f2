# Shared by ./run and ./test (sourced, not run): installs the Debian
# packages that are missing and builds incrementally.

KORVATH_PACKAGES="build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libcairo2-dev libpango1.0-dev
fonts-liberation fonts-dejavu-core espeak-ng libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xdotool xauth
clang libclang-rt-14-dev chromium"

korvath_say() { echo "korvath: $*" >&2; }

# Installs whatever of KORVATH_PACKAGES is not installed yet.
korvath_install_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        korvath_say "this is not a Debian system (no dpkg-query/apt-get); install the equivalents of:"
        korvath_say "  $(echo $KORVATH_PACKAGES)"
        korvath_say "and run again with KORVATH_SKIP_PACKAGES=1"
        [ "${KORVATH_SKIP_PACKAGES:-0}" = 1 ] && return 0
        exit 1
    fi
    missing=""
    for p in $KORVATH_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    korvath_say "installing the missing packages:$missing"
    if [ "$(id -u)" -eq 0 ]; then
        as_root=""
    elif command -v sudo >/dev/null 2>&1; then
        as_root="sudo"
    else
        korvath_say "the packages$missing are missing, and this is neither root nor has sudo."
        korvath_say "Ask an administrator to run:  apt-get update && apt-get install -y$missing"
        exit 1
    fi
    if ! $as_root apt-get update || ! DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y --no-install-recommends $missing; then
        korvath_say "installing the packages failed (see above); check the network and the apt sources, then run again"
        exit 1
    fi
}

# korvath_build DIR [TARGET] [CMAKE OPTIONS...]: configures DIR once, then
# builds incrementally (TARGET "all" for everything). KORVATH_JOBS limits the
# parallel jobs (default: all cores).
korvath_build() {
    dir=$1
    target=$2
    shift 2
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" || { korvath_say "configuring $dir failed"; exit 1; }
    elif [ $# -gt 0 ]; then
        cmake "$dir" "$@" >/dev/null || { korvath_say "configuring $dir failed"; exit 1; }
    fi
    cmake --build "$dir" --target "$target" -j"${KORVATH_JOBS:-$(nproc)}" || { korvath_say "building $dir failed"; exit 1; }
}
