#!/usr/bin/env bash
# Runs screen_reader_client.py against the program on a private X server, a
# private D-Bus session and its own accessibility bus.
#   run_screen_reader.sh PROGRAM ANSWER_SHEET_JSON [CLIENT]
# CLIENT is screen_reader_client.py unless another client script is named.
# Exits 77 (CTest's skip code) only when a tool it needs is not installed.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$1
sheet=$2
client=$here/${3:-screen_reader_client.py}

# shellcheck source=../common/private_x.sh
source "$here/../common/private_x.sh"

need_tools Xvfb:xvfb dbus-run-session:dbus dbus-daemon:dbus
need_accessibility_bus
# The system's Python carries the AT-SPI bindings; another python3 on PATH may not.
python=
for candidate in /usr/bin/python3 "$(command -v python3)"; do
    if [ -x "$candidate" ] && "$candidate" -c 'import pyatspi' 2>/dev/null; then
        python=$candidate
        break
    fi
done
[ -n "$python" ] || skip "no python3 can import pyatspi (Debian package python3-pyatspi)"
[ -x "$program" ] || { echo "FAIL: no program at $program"; exit 1; }

work=$(mktemp -d)
# shellcheck disable=SC2317 # run by the EXIT trap
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

# One run of the client against the program on a fresh X server.
run_once() {
    start_xvfb 1280x1024 || return 1

    mkdir -p "$work/runtime"
    chmod 700 "$work/runtime"
    unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
    export XDG_RUNTIME_DIR="$work/runtime"
    dbus-run-session -- "$python" "$client" "$program" "$sheet" 2>&1 | tee "$work/run.log"
    local status=${PIPESTATUS[0]}
    stop_xvfb
    return "$status"
}

run_once
status=$?
# When another X server on the machine comes and goes at the same moment, the
# program may find no display at all; that is the machine, not the program,
# so the run is made once more. A crash during the run is never retried.
if [ "$status" -ne 0 ] && grep -q 'could not connect to display' "$work/run.log" \
    && grep -q 'FAIL after 0 window switches' "$work/run.log"; then
    echo "The program found no X display; once more on a new X server."
    run_once
    status=$?
fi
exit "$status"
