#!/usr/bin/env bash
# Runs the cross-built suite under Wine:
#   bash packaging/windows/test-windows.sh BUILD_DIR QT_PREFIX
# first every test offscreen, as on Linux, in parallel; then the window tests once more, one at a
# time, on Qt's real windows platform in a Wine virtual desktop of 1024 × 768.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
wine_need_display "$@"
build=$(realpath "${1:?usage: test-windows.sh BUILD_DIR QT_PREFIX}")
qt=$(realpath "${2:?usage: test-windows.sh BUILD_DIR QT_PREFIX}")

wine_prefix "$build/wine" 1024x768

wine_use_qt "$qt"
# The offscreen platform's fonts: the ones the Linux suite falls back to.
fonts="$build/wine-fonts"
rm -rf "$fonts"
mkdir -p "$fonts"
for font in /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf; do
    [ -f "$font" ] && ln -s "$font" "$fonts/"
done
QT_QPA_FONTDIR=$(winepath -w "$fonts")
export QT_QPA_FONTDIR

# One idle Wine process, the virtual desktop itself, keeps the Wine server and the desktop up
# between the tests, so that each test does not pay for starting them. Started here and not by
# the first test, it holds none of a test's output pipes (CTest would wait for them to close).
wine explorer /desktop=Default,1024x768 >/dev/null 2>&1 &
idle=$!
trap 'kill "$idle" 2>/dev/null || true; wineserver --kill 2>/dev/null || true' EXIT
sleep 2

# Both runs, whatever the first one gives; the script fails when either failed. As on Linux, the
# random student with a fresh seed (label "random") is left out: the suite decides the same way
# every run.
jobs=$(nproc)
status=0
started=$(date +%s)
ctest --test-dir "$build" --output-on-failure --timeout 600 --parallel "$jobs" -LE random || status=1
offscreen=$(date +%s)
GEO_WINE_QPA_PLATFORM=windows ctest --test-dir "$build/tests/windows" --output-on-failure --timeout 600 -LE random ||
    status=1
finished=$(date +%s)
echo "test-windows: offscreen $((offscreen - started)) s, windows platform $((finished - offscreen)) s"
exit $status
