#!/usr/bin/env bash
# Runs a test program on the xcb platform of a private X server, with a
# private D-Bus session whose accessibility bus is up, so that Qt's AT-SPI
# bridge switches accessibility on.
#   run_on_bus.sh PROGRAM [ARGUMENTS...]
# Exits 77 (CTest's skip code) only when a tool it needs is not installed.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../common/private_x.sh
source "$here/../common/private_x.sh"

need_tools Xvfb:xvfb dbus-run-session:dbus dbus-send:dbus
need_accessibility_bus
[ -x "$1" ] || { echo "FAIL: no program at $1"; exit 1; }

work=$(mktemp -d)
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb 1280x1024 || exit 1
mkdir -m 700 "$work/runtime"
unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Asking for the accessibility bus's address starts the bus, as a desktop
# session does at login.
dbus-run-session -- bash -c 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null && exec "$@"' run_on_bus "$@"
