#!/usr/bin/env bash
# Runs the cross-built suite under Wine:
#   bash packaging/windows/test-windows.sh BUILD_DIR QT_PREFIX
# first every test offscreen, as on Linux, in parallel; then the window tests once more, one at a
# time, on Qt's real windows platform in a Wine virtual desktop of 1024 × 768, with the tests that
# need that platform (label "native": the window styles and frames as Windows sees them, and the
# scale settings); then those again with Wine reporting Windows 10, whose frames and DPI handling
# Qt treats apart (Wine reports Windows 7 by default). The real-platform runs take two Wine
# prefixes at once, each with its own X server and desktop, so that their windows never meet:
# build/wine the window tests as Windows 7 but tst_badinput, build/wine-2 that one as Windows 7
# and then the Windows 10 round; about the same time each.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
wine_need_display "$@"
build=$(realpath "${1:?usage: test-windows.sh BUILD_DIR QT_PREFIX}")
qt=$(realpath "${2:?usage: test-windows.sh BUILD_DIR QT_PREFIX}")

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
# desktop_up PREFIX_DIR: the prefix (made on first use) with its virtual desktop on the current X
# display. One idle Wine process, the virtual desktop itself, keeps the Wine server and the desktop
# up between the tests, so that each test does not pay for starting them. Started here and not by
# the first test, it holds none of a test's output pipes (CTest would wait for them to close).
idle=
desktop_up() {
    wine_prefix "$1" 1024x768
    system_dpi 96
    wine explorer /desktop=Default,1024x768 >/dev/null 2>&1 &
    idle=$!
    sleep 2
}
# shellcheck disable=SC2317 # run by the EXIT traps
desktop_down() {
    windows_version default
    system_dpi 96
    [ -z "$idle" ] || kill "$idle" 2>/dev/null || true
    wineserver --kill 2>/dev/null || true
}

# Every run, whatever the ones before it give; the script fails when any failed. As on Linux, the
# random student with a fresh seed (label "random") is left out: the suite decides the same way
# every run.
status=0
# window_tests CTEST_ARGUMENTS...: window tests on the real windows platform, one at a time.
window_tests() {
    GEO_WINE_QPA_PLATFORM=windows ctest --test-dir "$build/tests/windows" --output-on-failure --timeout 600 -LE random \
        "$@" || status=1
}
# «Журнал класса» too: its size on the screen, its charts' labels, the attempt window.
summary_tests() {
    GEO_WINE_QPA_PLATFORM=windows ctest --test-dir "$build/tests/journal" --output-on-failure --timeout 600 \
        -R '^tst_summarywindow$' || status=1
}
native_tests() {
    ctest --test-dir "$build/tests/winexe" --output-on-failure --timeout 600 -L native || status=1
}

desktop_up "$build/wine"
trap desktop_down EXIT
started=$(date +%s)
ctest --test-dir "$build" --output-on-failure --timeout 600 --parallel "$(nproc)" -LE 'random|native' || status=1
offscreen=$(date +%s)

# The second prefix, on an X server of its own; its output follows the first one's.
second_log="$build/wine-2.log"
(
    work=$(mktemp -d)
    # shellcheck source=../../tests/common/private_x.sh
    source "$here/../../tests/common/private_x.sh"
    start_xvfb 1280x1024 || exit 1
    trap 'desktop_down; stop_xvfb; rm -rf "$work"' EXIT
    desktop_up "$build/wine-2"
    begun=$(date +%s)
    window_tests -R '^tst_badinput$'
    windows7=$(date +%s)
    # As Windows 10, the window tests whose windows Qt treats apart there (frames, scaling): the
    # ones of the windows' texts, geometry, placement and pictures, not the ones of keys and input again.
    windows_version win10
    window_tests -R '^(tst_windows|tst_smallscreens|tst_densepictures)$'
    summary_tests
    native_tests
    echo "test-windows: second prefix $((windows7 - begun)) s as Windows 7, $(($(date +%s) - windows7)) s as Windows 10"
    exit $status
) >"$second_log" 2>&1 &
second=$!

window_tests -E '^tst_badinput$'
summary_tests
native_tests
first=$(date +%s)
wait "$second" || status=1
finished=$(date +%s)
cat "$second_log"
echo "test-windows: offscreen $((offscreen - started)) s; windows platform $((finished - offscreen)) s" \
    "in two prefixes at once (the first $((first - offscreen)) s)"
exit $status
