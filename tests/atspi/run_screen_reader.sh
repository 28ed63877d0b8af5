#!/usr/bin/env bash
# Runs screen_reader_client.py against the program on a private X server, a
# private D-Bus session and its own accessibility bus.
#   run_screen_reader.sh PROGRAM ANSWER_SHEET_JSON [CLIENT]
# CLIENT is screen_reader_client.py unless another client script is named.
# Exits 77 (CTest's skip code) only when a tool it needs is not installed.
set -uo pipefail

skip_code=77
here=$(cd "$(dirname "$0")" && pwd)
program=$1
sheet=$2
client=$here/${3:-screen_reader_client.py}

skip() {
    echo "SKIP: $1 (bash build.sh test installs it)"
    exit "$skip_code"
}

command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (Debian package dbus)"
command -v dbus-daemon >/dev/null || skip "dbus-daemon is not installed (Debian package dbus)"
launcher_found=
for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$launcher" ] && launcher_found=1
done
[ -n "$launcher_found" ] || skip "the accessibility bus is not installed (Debian package at-spi2-core)"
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
xvfb_pid=
stop_xvfb() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

# One run of the client against the program on a fresh X server.
run_once() {
    # Xvfb picks a free display itself and writes its number to fd 3.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        echo "FAIL: Xvfb did not start"
        cat "$work/xvfb.log"
        return 1
    fi

    mkdir -p -m 700 "$work/runtime"
    unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
    export DISPLAY=":$(head -n1 "$work/display")"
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
