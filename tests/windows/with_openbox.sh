#!/bin/sh
# Runs a test program under the openbox window manager on the X display that
# is set (xvfb-run's): with_openbox.sh PROGRAM [ARGUMENTS...]
command -v openbox >/dev/null || { echo "openbox is not installed" >&2; exit 1; }
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
# Up once it has claimed the screen.
tries=0
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    [ "$tries" -gt 50 ] && { echo "openbox did not start" >&2; kill "$manager"; exit 1; }
    sleep 0.1
done
"$@"
status=$?
kill "$manager" 2>/dev/null
exit $status
