#!/usr/bin/env bash
# The installer under Wine, as a lab's set-up script would use it:
#   bash packaging/windows/test-installer.sh BUILD_DIR
# in a fresh 32-bit Wine prefix: a silent install (/S); the program, its uninstaller, the
# Start-menu shortcut and the entry in the list of programs are there; the installed program,
# started with nothing but its own folder, shows its start window; while it is open a silent
# install and a silent uninstall both end with exit code 2 and change no file, shortcut or entry;
# the program closes when asked; a silent install over it then succeeds, and a silent uninstall
# leaves the prefix's files and its list of programs as they were before.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
wine_need_display "$@"
build=$(realpath "${1:?usage: test-installer.sh BUILD_DIR}")
name="Итоговая контрольная работа по географии"
title="Итоговая контрольная работа по курсу географии"
key='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\geography-test'

fail() {
    echo "test-installer: $*" >&2
    exit 1
}

installer_prefix "$build" wine-installer
trap 'wineserver --kill 2>/dev/null || true' EXIT
drive="$WINEPREFIX/drive_c"
snapshot() {
    # Wine's own logs and caches change on every run; the rest must come back as it was.
    (cd "$drive" && find . -path ./windows/temp -prune -o -path './users/*/Temp' -prune -o -print | sort)
}
snapshot >"$build/installer-before.txt"

wine "$setup" /S || fail "the silent install ended with status $?"
folder="$drive/Program Files/Geography Test"
for file in geography-test.exe uninstall.exe Qt5Core.dll Qt5Gui.dll Qt5Widgets.dll \
    platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
    [ -f "$folder/$file" ] || fail "no $file in $folder"
done
shortcut=$(find "$drive" -name "$name.lnk" | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu shortcut «$name»"
case "$shortcut" in
    */ProgramData/Microsoft/Windows/"Start Menu"/Programs/*) ;;
    *) fail "the shortcut is not in the Start menu of all users: $shortcut" ;;
esac
# regedit writes UTF-16; a console under Wine would turn the Cyrillic name into question marks.
registered() {
    rm -f "$build/installer-key.reg"
    wine regedit /E "$(winepath -w "$build/installer-key.reg")" "$key" >/dev/null 2>&1 || true
    [ -f "$build/installer-key.reg" ] && iconv -f UTF-16 -t UTF-8 "$build/installer-key.reg"
}
registered | grep -q "\"DisplayName\"=\"$name\"" || fail "the list of programs has no «$name»"
registered | grep -q '"QuietUninstallString"=.*uninstall.exe.* /S' || fail "no silent uninstall in the list of programs"
registered | grep -q '"Publisher"=".' || fail "the list of programs names no publisher"
echo "test-installer: installed into $folder, shortcut ${shortcut#"$drive"/}"

# The installed program, from its own folder only.
wine 'C:\Program Files\Geography Test\geography-test.exe' &
program=$!
window=
for _ in $(seq 60); do
    window=$(xdotool search --onlyvisible --name "^$title" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    kill -0 "$program" 2>/dev/null || fail "the installed program ended before it showed a window"
    sleep 0.5
done
[ -n "$window" ] || fail "the installed program showed no start window within 30 s"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
echo "test-installer: the start window is shown ($geometry)"
import -window root "$build/installer-start-window.png" 2>/dev/null || true
width=${geometry%x*}
height=${geometry#*x}
if [ "$width" -lt 912 ] || [ "$height" -lt 441 ]; then
    fail "the start window is $geometry, smaller than 912x441"
fi

# While it is open, neither a silent install nor a silent uninstall changes anything, and both say
# so in their exit code.
installed() {
    (cd "$drive" && find "Program Files/Geography Test" ProgramData/Microsoft/Windows/"Start Menu" \
        -printf '%p %s %T@\n' | sort)
    registered
}
installed >"$build/installer-open-before.txt"
for step in "$setup" 'C:\Program Files\Geography Test\uninstall.exe'; do
    status=0
    wine "$step" /S || status=$?
    [ "$status" -eq 2 ] || fail "$(basename "$step") /S with the program open ended with status $status, not 2"
    installed >"$build/installer-open-after.txt"
    if ! diff "$build/installer-open-before.txt" "$build/installer-open-after.txt" >&2; then
        fail "$(basename "$step") /S with the program open changed the installation"
    fi
    kill -0 "$program" 2>/dev/null || fail "the program ended during $(basename "$step") /S"
done
echo "test-installer: with the program open, silent install and uninstall refused (exit 2), nothing changed"
# Closed as a student closes it (Alt+F4 on the start window), it ends by itself.
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
xdotool key --window "$window" alt+F4 2>/dev/null || xdotool key alt+F4
for _ in $(seq 40); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$program" 2>/dev/null; then
    fail "the program did not end within 20 s of being asked to close"
fi
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# Closed, the program can be installed over (a new version on a lab's PCs).
wine "$setup" /S || fail "the silent install over the closed program ended with status $?"
[ -f "$folder/geography-test.exe" ] || fail "no program after installing over it"

# The uninstaller's copy in the temporary folder removes the uninstaller and the folder just after
# the uninstaller has ended.
wine 'C:\Program Files\Geography Test\uninstall.exe' /S || fail "the silent uninstall ended with status $?"
for _ in $(seq 40); do
    [ -e "$folder" ] || break
    sleep 0.5
done
wineserver --wait
[ ! -e "$folder" ] || fail "the program's folder is still there after uninstalling: $(ls "$folder")"
[ ! -e "$shortcut" ] || fail "the shortcut is still there after uninstalling"
if registered | grep -q DisplayName; then
    fail "the list of programs still names the test after uninstalling"
fi
snapshot >"$build/installer-after.txt"
if ! diff "$build/installer-before.txt" "$build/installer-after.txt" >"$build/installer-left.txt"; then
    cat "$build/installer-left.txt" >&2
    fail "uninstalling left the prefix different from before installing"
fi
echo "test-installer: silent install, start, refusals while open, install over it, close and silent uninstall passed; nothing left behind"
