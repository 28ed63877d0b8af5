#!/usr/bin/env bash
# Runs orca_attempt.py: the program under Orca, driven by keys, on a private X
# server, D-Bus session and accessibility bus, with speech to no sound device.
#   run_orca.sh PROGRAM [TRANSCRIPT_FILE]
#   run_orca.sh --launcher=wayland|none --late-start PROGRAM [TRANSCRIPT_FILE]
#   run_orca.sh --summary-dates SUMMARY_PROGRAM [TRANSCRIPT_FILE]
#   run_orca.sh --journal-review=SETTINGS_FILE PROGRAM [TRANSCRIPT_FILE]
# --launcher: the environment the accessibility bus launcher is started in.
# By default it has the X display and puts the bus's address on the X root
# window (AT_SPI_BUS), as in an X session. "wayland": WAYLAND_DISPLAY is set
# as well, as in a Wayland session, and the launcher leaves the root window
# alone; "none": it has no DISPLAY at all. The programs of the test always
# have the display and never WAYLAND_DISPLAY.
# --late-start: only the program started with accessibility off and Orca
# switched on after it, until the start window is heard.
# --summary-dates: «Журнал класса» with Orca on, its date boxes changed by keys.
# --journal-review: the start window with the class journal on (PROGRAM reads
# its settings from SETTINGS_FILE, which the test writes), read by review.
# Exits 77 (CTest's skip code) only when a tool it needs is not installed.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
launcher=root
scenario=attempt
settings=
while [ $# -gt 0 ]; do
    case "$1" in
        --launcher=*) launcher=${1#--launcher=} ;;
        --late-start) scenario=late-start ;;
        --summary-dates) scenario=summary-dates ;;
        --journal-review=*) scenario=journal-review settings=${1#--journal-review=} ;;
        *) break ;;
    esac
    shift
done
case "$launcher" in
    root | wayland | none) ;;
    *) echo "FAIL: unknown launcher environment $launcher"; exit 2 ;;
esac
program=$1

# shellcheck source=../common/private_x.sh
source "$here/../common/private_x.sh"

need_tools Xvfb:xvfb dbus-run-session:dbus openbox:openbox xdotool:xdotool setxkbmap:x11-xkb-utils \
    speech-dispatcher:speech-dispatcher espeak-ng:espeak-ng xprop:x11-utils
[ -x /usr/bin/orca ] || skip "Orca is not installed (Debian package orca)"
[ -x /usr/lib/speech-dispatcher-modules/sd_generic ] \
    || skip "speech-dispatcher's generic module is not installed (Debian package speech-dispatcher)"
need_accessibility_bus
# Orca and the test need the system's Python with the AT-SPI bindings.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || skip "python3 cannot import pyatspi (Debian package python3-pyatspi)"
[ -x "$program" ] || { echo "FAIL: no program at $program"; exit 1; }

work=$(mktemp -d)
transcript=${2:-$work/transcript.txt}
# shellcheck disable=SC2317 # run by the EXIT trap
cleanup() {
    # speech-dispatcher leaves the session on its own; it is ended here.
    local pidfile="$work/runtime/speech-dispatcher/pid/speech-dispatcher.pid"
    [ -s "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
    stop_xvfb
    if [ "${keep_work:-0}" = 1 ]; then echo "work files kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

start_xvfb 1600x1200 || exit 1
# xdotool types a letter that the keyboard map lacks by binding it to a spare
# key for that one press; a busy program may read the map only after it has
# been bound back, and the letter is lost. The Russian layout has every letter
# the test types (by their names there), and every key it presses.
setxkbmap -layout ru || { echo "FAIL: setxkbmap could not set the Russian layout"; exit 1; }

# Orca speaks through speech-dispatcher, whose only module here hands every
# text to espeak-ng and writes the sound to /dev/null.
config="$work/config"
mkdir -p "$config/speech-dispatcher/modules" "$work/data" "$work/cache"
mkdir -m 700 "$work/runtime"
cat >"$config/speech-dispatcher/speechd.conf" <<CONF
AddModule "silent" "sd_generic" "$config/speech-dispatcher/modules/silent.conf"
DefaultModule silent
CONF
cat >"$config/speech-dispatcher/modules/silent.conf" <<'CONF'
GenericExecuteSynth "printf %s \'$DATA\' | espeak-ng --stdin -w /dev/null"
AddVoice "ru" "MALE1" "ru"
AddVoice "en" "MALE1" "en"
CONF

unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY SESSION_MANAGER
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$config"
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export LANG=C.UTF-8
# dbus-run-session's own environment is the one its bus starts the launcher
# in; the test itself runs with the display and without WAYLAND_DISPLAY.
outer=()
case "$launcher" in
    wayland) outer=(WAYLAND_DISPLAY=wayland-geo-test) ;;
    none) outer=(-u DISPLAY) ;;
esac
env "${outer[@]}" dbus-run-session -- env -u WAYLAND_DISPLAY DISPLAY="$DISPLAY" \
    "$python" "$here/orca_attempt.py" --launcher="$launcher" --scenario="$scenario" --settings="$settings" \
    "$program" "$work" "$transcript" 2>&1 \
    | grep -v 'Failed to set fd limit'
status=${PIPESTATUS[0]}
[ "$status" -ne 0 ] && keep_work=1
exit "$status"
