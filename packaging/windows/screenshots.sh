#!/usr/bin/env bash
# Pictures of the whole screen under Wine's virtual desktop of 1024 × 768, the smallest lab
# monitor, as each window of the test appears on it (Qt's real windows platform):
#   bash packaging/windows/screenshots.sh BUILD_DIR QT_PREFIX [FOLDER]   (default BUILD_DIR/screenshots)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
wine_need_display "$@"
build=$(realpath "${1:?usage: screenshots.sh BUILD_DIR QT_PREFIX [FOLDER]}")
qt=$(realpath "${2:?usage: screenshots.sh BUILD_DIR QT_PREFIX [FOLDER]}")
folder=${3:-$build/screenshots}
mkdir -p "$folder"
folder=$(realpath "$folder")

wine_prefix "$build/wine" 1024x768
wine_use_qt "$qt"
trap 'wineserver --kill 2>/dev/null || true' EXIT
wine explorer /desktop=Default,1024x768 >/dev/null 2>&1 &
sleep 2
"$here/wine-run.sh" "$build/tools/geo-screenshots.exe" "$(winepath -w "$folder")" --whole-screen
