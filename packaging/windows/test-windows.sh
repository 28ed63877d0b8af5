#!/usr/bin/env bash
# Runs the cross-built suite under Wine:
#   bash packaging/windows/test-windows.sh BUILD_DIR QT_PREFIX
# first every test offscreen, as on Linux, in parallel; then the window tests once more, one at a
# time, on Qt's real windows platform in a Wine virtual desktop of 1024 × 768, with the tests that
# need that platform (label "native": the window styles and frames as Windows sees them, and the
# scale settings); then those again with Wine reporting Windows 10, whose frames and DPI handling
# Qt treats apart (Wine reports Windows 7 by default).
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
windows_version() {
    if [ "$1" = default ]; then
        wine reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1 || true
    else
        wine reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1
    fi
}
# 100 % (96 DPI) for every test but the scaling one, which sets the DPI for the programs it starts.
system_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
trap 'windows_version default; system_dpi 96; kill "$idle" 2>/dev/null || true; wineserver --kill 2>/dev/null || true' EXIT
system_dpi 96
sleep 2

# Every run, whatever the ones before it give; the script fails when any failed. As on Linux, the
# random student with a fresh seed (label "random") is left out: the suite decides the same way
# every run.
jobs=$(nproc)
status=0
started=$(date +%s)
ctest --test-dir "$build" --output-on-failure --timeout 600 --parallel "$jobs" -LE 'random|native' || status=1
offscreen=$(date +%s)
# As Windows 10, the window tests whose windows Qt treats apart there (frames, scaling): the ones of
# the windows' texts, geometry, placement and pictures, not the ones of keys and input again.
on_windows_platform() {
    GEO_WINE_QPA_PLATFORM=windows ctest --test-dir "$build/tests/windows" --output-on-failure --timeout 600 -LE random \
        "$@" || status=1
    # «Журнал класса» too: its size on the screen, its charts' labels, the attempt window.
    GEO_WINE_QPA_PLATFORM=windows ctest --test-dir "$build/tests/journal" --output-on-failure --timeout 600 \
        -R '^tst_summarywindow$' || status=1
    ctest --test-dir "$build/tests/winexe" --output-on-failure --timeout 600 -L native || status=1
}
windows_version default
on_windows_platform
windows7=$(date +%s)
windows_version win10
on_windows_platform -R '^(tst_windows|tst_smallscreens|tst_densepictures)$'
windows_version default
finished=$(date +%s)
echo "test-windows: offscreen $((offscreen - started)) s, windows platform $((windows7 - offscreen)) s" \
    "as Windows 7 and $((finished - windows7)) s as Windows 10"
exit $status
