#!/usr/bin/env bash
# Pictures of the whole screen under Wine's virtual desktop, as each window of the test appears on
# it (Qt's real windows platform): by default on 1024 × 768 at 100 %, the smallest lab monitor.
#   bash packaging/windows/screenshots.sh BUILD_DIR QT_PREFIX [FOLDER]   (default BUILD_DIR/screenshots)
# GEO_WINE_DPI=144 GEO_WINE_DESKTOP=1366x768 take them at that scale setting (150 %) on that screen.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
desktop=${GEO_WINE_DESKTOP:-1024x768}
dpi=${GEO_WINE_DPI:-96}
export GEO_XVFB_SCREEN=${GEO_XVFB_SCREEN:-1920x1200} # room for the largest desktop asked for
wine_need_display "$@"
build=$(realpath "${1:?usage: screenshots.sh BUILD_DIR QT_PREFIX [FOLDER]}")
qt=$(realpath "${2:?usage: screenshots.sh BUILD_DIR QT_PREFIX [FOLDER]}")
folder=${3:-$build/screenshots}
mkdir -p "$folder"
folder=$(realpath "$folder")

wine_prefix "$build/wine" 1024x768
wine_use_qt "$qt"
# The prefix's desktop and DPI for these pictures, and as the tests expect them afterwards.
screen() {
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$1" /f >/dev/null 2>&1
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f >/dev/null 2>&1
}
trap 'wineserver --kill 2>/dev/null || true; screen 1024x768 96; wineserver --kill 2>/dev/null || true' EXIT
screen "$desktop" "$dpi"
wine explorer /desktop=Default,"$desktop" >/dev/null 2>&1 &
sleep 2
"$here/wine-run.sh" "$build/tools/geo-screenshots.exe" "$(winepath -w "$folder")" --whole-screen
