# shellcheck shell=bash
# Sourced by the Wine scripts: a private 32-bit Wine prefix, made on first use, with a virtual
# desktop of the lab's smallest screen and nothing that reaches outside the prefix.
#   wine_prefix DIR [DESKTOP_SIZE]   sets WINEPREFIX and the variables Wine needs, makes DIR
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer questions, and no menu entries or file associations in the
# host's desktop for shortcuts made inside the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

wine_prefix() {
    export WINEPREFIX=$1
    local desktop=${2:-}
    if [ ! -f "$WINEPREFIX/.geo-ready" ]; then
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot --init >/dev/null 2>&1
        if [ -n "$desktop" ]; then
            wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
            wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop" /f >/dev/null 2>&1
        fi
        wineserver --wait
        touch "$WINEPREFIX/.geo-ready"
    fi
}

# For the installer's scripts: finds the installer built in BUILD_DIR (sets setup), clears what
# the build's own runs set for Qt, so that only what the installer put in place is found, and
# makes the fresh prefix BUILD_DIR/NAME.
#   installer_prefix BUILD_DIR NAME [DESKTOP_SIZE]
installer_prefix() {
    local build=$1 setups
    setups=("$build"/geography-test-*-setup.exe)
    setup=${setups[0]}
    [ -f "$setup" ] || { echo "${0##*/}: no installer in $build" >&2; exit 1; }
    unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM QT_QPA_FONTDIR
    rm -rf "${build:?}/$2"
    wine_prefix "$build/$2" "${3:-}"
}

# Runs the rest of the calling script on its own X server when it has none (of GEO_XVFB_SCREEN,
# 1280x1024 by default).
wine_need_display() {
    if [ -z "${DISPLAY:-}" ]; then
        exec xvfb-run --auto-servernum --server-args="-screen 0 ${GEO_XVFB_SCREEN:-1280x1024}x24" bash "$0" "$@"
    fi
}

# Lets the build's programs find the cross-built Qt and the MinGW runtime without a deploy step.
#   wine_use_qt QT_PREFIX
wine_use_qt() {
    local qt=$1 runtime
    runtime=$(dirname "$(i686-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
    WINEPATH="$(winepath -w "$qt/bin");$(winepath -w "$runtime");$(winepath -w /usr/i686-w64-mingw32/lib)"
    QT_PLUGIN_PATH=$(winepath -w "$qt/plugins")
    export WINEPATH QT_PLUGIN_PATH
}
