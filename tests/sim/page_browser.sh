#!/bin/sh
# The par sheet page in a real browser: headless Chromium takes its picture
# and the charts' colours must cover their share of it (a blank or broken
# page has none of them).
#   page_browser.sh KORVATH_SIM PAGE_COLOURS
set -u
sim=$1
colours=$2
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
    echo "chromium is not installed (Debian package chromium, in .ci/setup.sh): the page's picture is not checked"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$sim" --games 200000 --machines 4 --double once --quiet --html "$work/page.html" >/dev/null || { echo "FAIL: korvath-sim"; exit 1; }
# Root may not use the browser's sandbox; the page is our own.
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox="--no-sandbox"
HOME="$work" timeout 120 "$browser" --headless $sandbox --disable-gpu --hide-scrollbars --no-first-run \
    --user-data-dir="$work/profile" --window-size=1024,2600 --screenshot="$work/page.png" \
    "file://$work/page.html" >"$work/browser.log" 2>&1
[ -s "$work/page.png" ] || { cat "$work/browser.log"; echo "FAIL: the browser made no picture"; exit 1; }
[ -n "${KORVATH_KEEP_PAGE:-}" ] && cp "$work/page.png" "$work/page.html" "$KORVATH_KEEP_PAGE/"
# Return by source bars, win distribution bars, convergence band and curve.
"$colours" "$work/page.png" 1f6fd1:3000 d9822b:20000 b7d7f0:20000 c0392b:600
