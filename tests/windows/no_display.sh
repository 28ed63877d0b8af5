#!/bin/sh
# The program started where it cannot open a display prints its one line and
# ends with exit code 1, instead of Qt's long message and an abort:
#   no_display.sh PROGRAM
# once with no display named at all, once with an X display that does not exist.
program=${1:?usage: no_display.sh PROGRAM}
failed=0
check() {
    case_name=$1
    shift
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" 2>&1 </dev/null)
    rc=$?
    lines=$(printf '%s\n' "$out" | wc -l)
    if [ "$rc" -eq 1 ] && [ "$lines" -eq 1 ] && printf '%s' "$out" | grep -q '^geography-test: no display found'; then
        echo "PASS $case_name"
    else
        echo "FAIL $case_name: exit code $rc, $lines lines:"
        printf '%s\n' "$out"
        failed=1
    fi
}
check no_display_named
check display_that_does_not_exist DISPLAY=:4242 XAUTHORITY=/nonexistent
check platform_that_does_not_exist QT_QPA_PLATFORM=no-such-platform
exit $failed
