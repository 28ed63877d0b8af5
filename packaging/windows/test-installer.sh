#!/usr/bin/env bash
# The installer under Wine, as a lab's set-up script would use it:
#   bash packaging/windows/test-installer.sh BUILD_DIR
# in a fresh 32-bit Wine prefix: a silent install (/S); the program, its uninstaller, the
# Start-menu shortcut and the entry in the list of programs are there; the installed program,
# started with nothing but its own folder, shows its start window; while it is open, and again
# while «Журнал класса» is open, a silent install and a silent uninstall both end with exit code 2
# and change no file, shortcut or entry; each program closes when asked, and neither asked Qt for
# a kind of plugin that the package does not ship (plugins.txt; «Журнал класса» is asked to print
# for it); neither runs a Qt plugin that the environment or Qt's command-line options offer (a
# control program without that rule runs it); with one DLL held open by another program, an
# update changes no file (exit code 2);
# a silent install over them then succeeds, and a silent uninstall leaves the prefix's files and
# its list of programs as they were before.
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
# The class journal's spool for the whole computer (its rights are not Wine's to keep): made, and
# what waits in it outlives the program.
spool="$drive/ProgramData/geography-test/journal-spool"
[ -d "$spool" ] || fail "the installer made no journal spool for the computer"
: >"$spool/waiting.geojournal"

# Qt names each kind of plugin it looks for (QT_DEBUG_PLUGINS, handed on by Wine as WINEQT_*):
# each must be loaded from the program's folder, or be a kind that plugins.txt says none is needed of.
check_plugins() {
    local log=$1 what=$2 kind
    grep -q "loaded library \"C:/Program Files/Geography Test/platforms/" "$log" ||
        fail "$what loaded no platform plugin from its folder (see $log)"
    while read -r kind; do
        grep -q "loaded library \"C:/Program Files/Geography Test/$kind/" "$log" && continue
        grep -qE "^none[[:space:]]+$kind([[:space:]]|\$)" "$here/plugins.txt" && continue
        fail "$what asked Qt for a plugin of $kind, which the package does not ship (plugins.txt)"
    done < <(sed -n 's|.*checking directory path "C:/Program Files/Geography Test/\([^"]*\)".*|\1|p' "$log" | sort -u)
}

# Starts an installed program (its file name, its window's title) in the background: sets
# program (its process) and window.
start_installed() {
    local file=$1 title=$2
    WINEQT_DEBUG_PLUGINS=1 WINEQT_FORCE_STDERR_LOGGING=1 \
        wine "C:\\Program Files\\Geography Test\\$file" 2>"$build/installer-${file%.exe}.log" &
    program=$!
    window=
    for _ in $(seq 60); do
        window=$(xdotool search --onlyvisible --name "^$title" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        kill -0 "$program" 2>/dev/null || fail "the installed $file ended before it showed a window"
        sleep 0.5
    done
    [ -n "$window" ] || fail "the installed $file showed no window within 30 s"
}

# Closed as a student or a teacher closes it (Alt+F4), the program ends by itself.
close_installed() {
    local what=$1 status=0
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.5
    xdotool key --window "$window" alt+F4 2>/dev/null || xdotool key alt+F4
    for _ in $(seq 40); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.5
    done
    if kill -0 "$program" 2>/dev/null; then
        fail "$what did not end within 20 s of being asked to close"
    fi
    wait "$program" || status=$?
    [ "$status" -eq 0 ] || fail "$what ended with status $status"
}

# While a program is open, neither a silent install nor a silent uninstall changes anything, and
# both say so in their exit code.
installed() {
    (cd "$drive" && find "Program Files/Geography Test" ProgramData/Microsoft/Windows/"Start Menu" \
        -printf '%p %s %T@\n' | sort)
    registered
}
refused_while_open() {
    local what=$1 step status
    installed >"$build/installer-open-before.txt"
    for step in "$setup" 'C:\Program Files\Geography Test\uninstall.exe'; do
        status=0
        wine "$step" /S || status=$?
        [ "$status" -eq 2 ] || fail "$(basename "$step") /S with $what open ended with status $status, not 2"
        installed >"$build/installer-open-after.txt"
        if ! diff "$build/installer-open-before.txt" "$build/installer-open-after.txt" >&2; then
            fail "$(basename "$step") /S with $what open changed the installation"
        fi
        kill -0 "$program" 2>/dev/null || fail "$what ended during $(basename "$step") /S"
    done
    echo "test-installer: with $what open, silent install and uninstall refused (exit 2), nothing changed"
}

# The installed program, from its own folder only.
start_installed geography-test.exe "$title"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
echo "test-installer: the start window is shown ($geometry)"
import -window root "$build/installer-start-window.png" 2>/dev/null || true
width=${geometry%x*}
height=${geometry#*x}
if [ "$width" -lt 912 ] || [ "$height" -lt 441 ]; then
    fail "the start window is $geometry, smaller than 912x441"
fi
refused_while_open "the test"
close_installed "the test"
check_plugins "$build/installer-geography-test.log" "the test"

# «Журнал класса», the teacher's program, holds the same Qt DLLs. «Печать…» (the fourth button,
# three Tabs from the first) makes it ask Qt for its printer support.
start_installed geography-journal.exe "Журнал класса"
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
xdotool key --window "$window" Tab Tab Tab space
for _ in $(seq 20); do
    grep -q 'checking directory path ".*/printsupport"' "$build/installer-geography-journal.log" && break
    sleep 0.5
done
grep -q 'checking directory path ".*/printsupport"' "$build/installer-geography-journal.log" ||
    fail "«Печать…» in «Журнал класса» did not ask Qt for its printer support"
refused_while_open "«Журнал класса»"
close_installed "«Журнал класса»"
check_plugins "$build/installer-geography-journal.log" "«Журнал класса»"
echo "test-installer: every kind of plugin the two programs asked for is shipped or not needed"

# Only the package's own Qt. A plugin that the environment offers (QT_PLUGIN_PATH with a platform
# theme's name, QT_QPA_PLATFORM_PLUGIN_PATH with a platform's; Wine hands them on as WINEQT_*), or
# that Qt's -platformpluginpath option names («Журнал класса» takes a folder on its command line),
# never runs in an installed program. The same plugin runs in a program without the rule (the
# control, with the build's own Qt), which shows that each trial could see it.
markers="$build/tests/ownqt/plugins"
control="$build/tests/ownqt/ownqt_control.exe"
{ [ -f "$control" ] && [ -d "$markers/platforms" ]; } || fail "no marker plugins in $markers; build first"
win_markers=$(winepath -w "$markers")
qt=$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=\([^;]*\).*/\1/p' "$build/CMakeCache.txt")
runtime=$(dirname "$(i686-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
control_path="$(winepath -w "$qt/bin");$(winepath -w "$runtime");$(winepath -w /usr/i686-w64-mingw32/lib)"
theme=(WINEQT_PLUGIN_PATH="$win_markers" WINEQT_QPA_PLATFORMTHEME=marker)
platform=(WINEQT_QPA_PLATFORM_PLUGIN_PATH="$win_markers\\platforms" WINEQT_QPA_PLATFORM=marker)
# marker_ran LABEL TITLE COMMAND...: runs the command until the plugin has left its marker, the
# program has ended, or a window of TITLE shows (a program that came up has chosen its plugins);
# true when the marker is there. Sets shown.
marker_ran() {
    local label=$1 title=$2 pid marker="$build/installer-marker-$1"
    shift 2
    rm -f "$marker"
    GEO_MARKER_FILE=$(winepath -w "$marker") "$@" >"$build/installer-marker-$label.log" 2>&1 &
    pid=$!
    shown=no
    for _ in $(seq 60); do
        [ -e "$marker" ] && break
        kill -0 "$pid" 2>/dev/null || break
        if [ -n "$title" ] && xdotool search --onlyvisible --name "^$title" >/dev/null 2>&1; then
            shown=yes
            break
        fi
        sleep 0.5
    done
    wineserver --kill 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [ -e "$marker" ]
}
marker_ran control-theme "" env WINEPATH="$control_path" WINEQT_PLUGIN_PATH="$win_markers;$(winepath -w "$qt/plugins")" \
    WINEQT_QPA_PLATFORMTHEME=marker wine "$control" ||
    fail "the marker plugin did not run even in the control (QT_PLUGIN_PATH)"
marker_ran control-platform "" env WINEPATH="$control_path" "${platform[@]}" wine "$control" ||
    fail "the marker plugin did not run even in the control (QT_QPA_PLATFORM_PLUGIN_PATH)"
for file in geography-test.exe geography-journal.exe; do
    case "$file" in
        geography-test.exe) shown_title=$title ;;
        *) shown_title="Журнал класса" ;;
    esac
    installed_program="C:\\Program Files\\Geography Test\\$file"
    if marker_ran "$file-theme" "$shown_title" env "${theme[@]}" wine "$installed_program"; then
        fail "a plugin on QT_PLUGIN_PATH ran inside the installed $file"
    fi
    [ "$shown" = yes ] || fail "the installed $file did not come up with a platform theme offered"
    if marker_ran "$file-platform" "" env "${platform[@]}" wine "$installed_program"; then
        fail "a plugin on QT_QPA_PLATFORM_PLUGIN_PATH ran inside the installed $file"
    fi
done
if marker_ran journal-option "Журнал класса" wine 'C:\Program Files\Geography Test\geography-journal.exe' \
    -platformpluginpath "$win_markers\\platforms" -platform marker; then
    fail "a plugin named by -platformpluginpath ran inside the installed «Журнал класса»"
fi
echo "test-installer: no plugin of the environment or the command line ran in the installed programs"

# An update replaces every file or none: with one DLL held open by another program (as a virus
# scanner may hold it: it can be read and written, not renamed), the silent install ends with
# exit code 2 and every file is as it was, with nothing of the update left in the folder.
holder="$build/tests/winexe/hold_file.exe"
[ -f "$holder" ] || fail "no $holder; build first"
listed() { (cd "$folder" && find . -mindepth 1 -printf '%p %s %T@\n' | sort); }
# The update brings the same files with the same times: the old ones are dated back, so that any
# file replaced shows.
find "$folder" -type f -exec touch -d 2020-01-01 {} +
listed >"$build/installer-held-before.txt"
wine "$holder" 'C:\Program Files\Geography Test\styles\qwindowsvistastyle.dll' 120 >"$build/installer-held.txt" &
held=$!
for _ in $(seq 40); do
    grep -q HOLDING "$build/installer-held.txt" && break
    sleep 0.5
done
grep -q HOLDING "$build/installer-held.txt" || fail "hold_file.exe did not open the DLL"
status=0
wine "$setup" /S || status=$?
[ "$status" -eq 2 ] || fail "the install with a DLL held open ended with status $status, not 2"
listed >"$build/installer-held-after.txt"
diff "$build/installer-held-before.txt" "$build/installer-held-after.txt" >&2 ||
    fail "the install with a DLL held open changed the program's files"
kill "$held"
wait "$held" 2>/dev/null || true
echo "test-installer: with a DLL held open, the update replaced no file (exit 2)"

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
[ -f "$spool/waiting.geojournal" ] || fail "uninstalling removed what waited in the computer's journal spool"
rm -rf "$spool"
rmdir "$drive/ProgramData/geography-test" 2>/dev/null || true
snapshot >"$build/installer-after.txt"
if ! diff "$build/installer-before.txt" "$build/installer-after.txt" >"$build/installer-left.txt"; then
    cat "$build/installer-left.txt" >&2
    fail "uninstalling left the prefix different from before installing"
fi
echo "test-installer: silent install, start, refusals while open, install over it, close and silent uninstall passed; nothing left behind but the computer's journal spool"
