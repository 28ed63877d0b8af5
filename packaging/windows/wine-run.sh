#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, as CTest's emulator for the cross build:
#   packaging/windows/wine-run.sh PROGRAM.exe [ARGUMENTS...]
# Wine does not hand QT_* variables to Windows programs, but it hands on WINEQT_* ones with the
# WINE prefix taken off: each QT_* variable is passed that way. GEO_WINE_QPA_PLATFORM, when set,
# replaces the QT_QPA_PLATFORM a test asks for (test-windows.sh sets it to run the window tests on
# Qt's real windows platform). Qt Test writes nothing to a console under Wine unless Qt logs to
# stderr. The offscreen platform draws with FreeType and needs a folder of fonts (QT_QPA_FONTDIR,
# set by test-windows.sh).
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the test prefix (test-windows.sh sets it)}"
export WINEDEBUG=${WINEDEBUG:--all}
export QT_FORCE_STDERR_LOGGING=1
if [ -n "${GEO_WINE_QPA_PLATFORM:-}" ]; then
    export QT_QPA_PLATFORM=$GEO_WINE_QPA_PLATFORM
fi
while IFS='=' read -r name _; do
    case "$name" in
        QT_*) export "WINE$name=${!name}" ;;
    esac
done < <(env | grep -E '^QT_[A-Za-z0-9_]*=' || true)
exec wine "$@"
