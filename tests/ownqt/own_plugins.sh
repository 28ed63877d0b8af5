#!/usr/bin/env bash
# The programs (the test, «Журнал класса») load no Qt plugin from a folder the environment names: a
# plugin offered through QT_PLUGIN_PATH (as an input method, a platform theme)
# or QT_QPA_PLATFORM_PLUGIN_PATH (as the platform) never runs, while the
# installed Qt's own plugins still work (the program's window comes up on X).
# Nor from a folder that Qt's own -platformpluginpath option names on the command line.
# A control program without the rule runs the same plugin: the marker can appear.
# usage: own_plugins.sh CONTROL PLUGIN_FOLDER PROGRAM...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
control=$1
plugins=$2
shift 2
programs=("$@")
work=$(mktemp -d)
# An X server of its own (not xvfb-run -a, whose pick of a display races with other tests').
# shellcheck source=../common/private_x.sh
source "$here/../common/private_x.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb 1024x768 || exit 1
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$work/runtime"
unset QT_QPA_PLATFORM QT_IM_MODULE QT_QPA_PLATFORMTHEME
failed=0

# Runs the command until a window of it shows (or it ends), then ends it.
run_until_window() {
    "$@" >/dev/null 2>&1 &
    local pid=$! waited=0
    shown=no
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 600 ]; do
        if xdotool search --pid "$pid" --onlyvisible --name . >/dev/null 2>&1; then
            shown=yes
            break
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

trial() {
    local label=$1 who=$2
    shift 2
    local marker="$work/marker-$label"
    rm -f "$marker"
    run_until_window env GEO_MARKER_FILE="$marker" "$@" "$who"
    if [ -e "$marker" ]; then
        echo "plugin ran: $label"
        return 0
    fi
    echo "plugin did not run: $label"
    return 1
}

for case in "input_method QT_PLUGIN_PATH=$plugins QT_IM_MODULE=marker" \
            "platform_theme QT_PLUGIN_PATH=$plugins QT_QPA_PLATFORMTHEME=marker" \
            "platform QT_QPA_PLATFORM_PLUGIN_PATH=$plugins/platforms QT_QPA_PLATFORM=marker"; do
    read -r label env1 env2 <<<"$case"
    if ! trial "control $label" "$control" "$env1" "$env2"; then
        echo "FAIL: the marker plugin does not load even where nothing stops it ($label)"
        failed=1
    fi
    for program in "${programs[@]}"; do
        name=$(basename "$program")
        if trial "$name $label" "$program" "$env1" "$env2"; then
            echo "FAIL: the plugin's code ran inside $name ($label)"
            failed=1
        fi
        # The installed plugins still serve: with a name that is not theirs, the program comes up all the same.
        if [ "$label" != platform ] && [ "$shown" != yes ]; then
            echo "FAIL: the window of $name did not come up ($label)"
            failed=1
        fi
    done
done
# Qt's own command-line options: -platformpluginpath names a folder to load the platform from.
# The programs give Qt none of their command line (the journal reads its folder argument itself).
option_trial() {
    local label=$1
    shift
    local marker="$work/marker-$label"
    rm -f "$marker"
    run_until_window env GEO_MARKER_FILE="$marker" "$@"
    [ -e "$marker" ]
}
if ! option_trial "control platform_option" "$control" -platformpluginpath "$plugins/platforms" -platform marker; then
    echo "FAIL: the marker plugin does not load through Qt's option even where nothing stops it"
    failed=1
fi
for program in "${programs[@]}"; do
    name=$(basename "$program")
    if option_trial "$name platform_option" "$program" -platformpluginpath "$plugins/platforms" -platform marker; then
        echo "FAIL: the plugin's code ran inside $name (-platformpluginpath on the command line)"
        failed=1
    else
        echo "plugin did not run: $name platform_option"
    fi
done
exit $failed
