# shellcheck shell=bash
# $work is set by the script that sources this file.
# shellcheck disable=SC2154
# Shell helpers for the tests that run the program on a private X server with
# its own accessibility bus. Source this file; it expects $work (a private
# folder) by the time an X server is started.

# skip MESSAGE: ends the test with CTest's skip code, for a tool that is not
# installed.
skip() {
    echo "SKIP: $1 (bash build.sh test installs it)"
    exit 77
}

# need_tools COMMAND:PACKAGE...: skips unless every command is on PATH.
need_tools() {
    local tool
    for tool; do
        command -v "${tool%%:*}" >/dev/null || skip "${tool%%:*} is not installed (Debian package ${tool#*:})"
    done
}

# Skips unless the accessibility bus launcher is installed.
need_accessibility_bus() {
    local launcher
    for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
        [ -x "$launcher" ] && return 0
    done
    skip "the accessibility bus is not installed (Debian package at-spi2-core)"
}

# start_xvfb WIDTHxHEIGHT: starts Xvfb on a display it picks itself (it writes
# the number to fd 3), sets xvfb_pid and exports DISPLAY and XAUTHORITY;
# returns 1 with Xvfb's log when it has not started within a minute (a busy
# machine is slow). The server lets in only the holders of its cookie, so
# that no other process on the machine (another test's xdotool sending
# Alt+F4 to the wrong display) reaches the program under test.
xvfb_pid=
start_xvfb() {
    need_tools xauth:xauth mcookie:util-linux
    rm -f "$work/display"
    : >"$work/xauthority.server"
    : >"$work/xauthority"
    local cookie
    cookie=$(mcookie)
    # The server takes every cookie in its file, whatever display it names;
    # the display's number is known only once the server runs.
    xauth -q -f "$work/xauthority.server" add :0 . "$cookie" || return 1
    Xvfb -displayfd 3 -auth "$work/xauthority.server" -screen 0 "$1x24" -nolisten tcp \
        3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local _
    for _ in $(seq 600); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        echo "FAIL: Xvfb did not start"
        cat "$work/xvfb.log"
        return 1
    fi
    DISPLAY=":$(head -n1 "$work/display")"
    XAUTHORITY="$work/xauthority"
    export DISPLAY XAUTHORITY
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" || return 1
}

stop_xvfb() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}
