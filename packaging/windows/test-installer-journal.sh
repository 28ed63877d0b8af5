#!/usr/bin/env bash
# The installer's switches under Wine, as a lab's set-up script would use them:
#   bash packaging/windows/test-installer-journal.sh BUILD_DIR
# in a fresh 32-bit Wine prefix of a Russian Windows (code pages 1251 and 866) with a drive J: (a
# folder of this machine) for the journal:
# - a bad value of a switch ends the silent install with exit code 4 and nothing written;
# - the README's .bat (in the console's code page, 866) installs with `/JOURNAL="J:\Журнал класса"`;
#   the program built for the tests, started from the installed folder (where it reads that file,
#   as the program does), delivers its attempt of variant 2 to J:;
# - `"/JOURNAL=J:\Журнал класса"` (as PowerShell quotes it) with /VARIANT=, /KEY= and /MINUTES=
#   writes them all;
# - an uninstall and an install without switches keep the settings; an install into another
#   folder (/D=) removes the old one and moves the settings there;
# - with a newer version installed, an install ends with exit code 3 and changes nothing, unless
#   /FORCE is given;
# - a silent uninstall removes the settings file and the shortcut with the program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
wine_need_display "$@"
build=$(realpath "${1:?usage: test-installer-journal.sh BUILD_DIR}")
attempt="$build/tests/journal/journal_attempt.exe"
export LANG=C.UTF-8

fail() {
    echo "test-installer-journal: $*" >&2
    exit 1
}
[ -f "$attempt" ] || fail "no $attempt; build first"

# A Russian Windows: Wine takes its code pages from the locale, made here if the system has none.
locales="$build/locales"
if [ ! -d "$locales/ru_RU.UTF-8" ]; then
    mkdir -p "$locales"
    localedef -i ru_RU -f UTF-8 "$locales/ru_RU.UTF-8"
fi
export LOCPATH=$locales
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
installer_prefix "$build" wine-installer-journal
share=$(mktemp -d)
trap 'wineserver --kill 2>/dev/null || true; rm -rf "$share"' EXIT
mkdir -p "$share/Журнал класса"
ln -sfn "$share" "$WINEPREFIX/dosdevices/j:"
drive="$WINEPREFIX/drive_c"
folder="$drive/Program Files/Geography Test"
ini="$folder/geography-test.ini"
uninstall_key='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\geography-test'
key=AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=
settings() { iconv -f UTF-16 -t UTF-8 "$1" | tr -d '\r'; }
# What an install may change: the files of drive C: (with their times) and the list of programs.
state() {
    (cd "$drive" && find . -path ./windows -prune -o -path ./users -prune -o -printf '%p %s %T@\n' | sort)
    registered || true
}
# regedit writes UTF-16; a console under Wine would turn Cyrillic into question marks.
registered() {
    rm -f "$build/journal-key.reg"
    wine regedit /E "$(winepath -w "$build/journal-key.reg")" "$uninstall_key" >/dev/null 2>&1 || true
    [ -f "$build/journal-key.reg" ] && iconv -f UTF-16 -t UTF-8 "$build/journal-key.reg" | tr -d '\r'
}
uninstalled() {
    wine "$1\\uninstall.exe" /S || fail "the silent uninstall from $1 ended with status $?"
    wineserver --wait
    local unix
    unix=$(winepath -u "$1")
    [ ! -e "$unix" ] || fail "$1 is still there after uninstalling: $(ls "$unix")"
}

# Bad values: nothing written, exit code 4.
state >"$build/journal-before.txt"
while IFS='|' read -r what switches; do
    read -r -a args <<<"$switches"
    status=0
    wine "$setup" /S "${args[@]}" || status=$?
    [ "$status" -eq 4 ] || fail "$what: the silent install ended with status $status, not 4"
    state >"$build/journal-after.txt"
    diff "$build/journal-before.txt" "$build/journal-after.txt" >&2 || fail "$what: the install wrote something"
done <<'CASES'
an empty folder|/JOURNAL=
a folder not on a drive|/JOURNAL=журнал
a variant out of range|/JOURNAL=J:\журнал /VARIANT=5
an empty variant|/JOURNAL=J:\журнал /VARIANT=
a variant without a folder|/VARIANT=2
a key that is too short|/JOURNAL=J:\журнал /KEY=AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh=
a key with a bad character|/JOURNAL=J:\журнал /KEY=AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwd!h8=
no minutes|/JOURNAL=J:\журнал /MINUTES=0
minutes with a letter|/JOURNAL=J:\журнал /MINUTES=4O
more minutes than the program takes|/MINUTES=601
CASES
echo "test-installer-journal: bad values of the switches end the install with code 4, nothing written"

# The README's .bat, in the console's code page as Notepad++ or Far saves it for cmd.exe.
sed -n '/^    @echo off$/,/^$/p' "$here/../../README.md" | sed 's/^    //; /^$/d; s/$/\r/' |
    iconv -f UTF-8 -t CP866 >"$drive/install.bat"
grep -q 'JOURNAL="J:\\Журнал класса"' <(iconv -f CP866 -t UTF-8 "$drive/install.bat") ||
    fail "the README's .bat does not install with /JOURNAL=\"J:\\Журнал класса\""
cp "$setup" "$drive/"
wine cmd /c 'C:\install.bat' || fail "the README's .bat ended with status $?"
[ -f "$folder/geography-journal.exe" ] || fail "no geography-journal.exe in $folder"
[ -f "$ini" ] || fail "no geography-test.ini beside the program"
grep -qx '\[journal\]' <(settings "$ini") || fail "no [journal] in the settings: $(settings "$ini")"
grep -qx 'folder=J:\\Журнал класса' <(settings "$ini") || fail "no folder=J:\\Журнал класса in the settings: $(settings "$ini")"
grep -qx 'variant=2' <(settings "$ini") || fail "no variant=2 in the settings: $(settings "$ini")"
shortcut=$(find "$drive" -name "Журнал класса.lnk" | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu shortcut «Журнал класса»"
echo "test-installer-journal: the README's .bat wrote the settings and the shortcut"

# The program built for the tests reads the file beside it, as the installed program does.
cp "$attempt" "$folder/"
out=$(wine 'C:\Program Files\Geography Test\journal_attempt.exe' finish 2 "Lab Student") ||
    fail "the attempt from the installed folder ended with status $?"
grep -q '^WAITING 0' <<<"$out" || fail "the record did not reach J:: $out"
shopt -s nullglob
records=("$share/Журнал класса"/*.geojournal)
[ ${#records[@]} -eq 1 ] || fail "${#records[@]} records on J:, not 1"
python3 - "${records[0]}" <<'PY' || fail "the record on J: is not the attempt's"
import json, sys
record = json.load(open(sys.argv[1], encoding="utf-8"))
assert record["name"] == "Lab Student" and record["variant"] == 2 and record["grade"] == 5, record
PY
rm -f "$folder/journal_attempt.exe"

# Quoted whole, as PowerShell's Start-Process and deployment tools pass a value with a space.
wine "$setup" /S '/JOURNAL=J:\Журнал класса' /VARIANT=3 "/KEY=$key" /MINUTES=40 ||
    fail "the install with \"/JOURNAL=J:\\Журнал класса\" ended with status $?"
expected=$(printf '%s\n' '[journal]' 'folder=J:\Журнал класса' variant=3 "key=$key" '[test]' minutes=40)
[ "$(settings "$ini" | grep -v '^;')" = "$expected" ] || fail "the settings are not the switches': $(settings "$ini")"
echo "test-installer-journal: \"/JOURNAL=…\" quoted whole, /VARIANT=, /KEY= and /MINUTES= written"

# Uninstalled and installed again without switches: the same settings.
settings "$ini" >"$build/journal-settings.txt"
uninstalled 'C:\Program Files\Geography Test'
wine "$setup" /S || fail "the install after uninstalling ended with status $?"
diff "$build/journal-settings.txt" <(settings "$ini") >&2 || fail "uninstall and install lost the settings"
# Into another folder: the old one goes, its settings come along.
wine "$setup" /S '/D=C:\Геотест' || fail "the install into C:\\Геотест ended with status $?"
wineserver --wait
[ ! -e "$folder" ] || fail "the old folder is still there after installing into C:\\Геотест: $(ls "$folder")"
diff "$build/journal-settings.txt" <(settings "$drive/Геотест/geography-test.ini") >&2 ||
    fail "the install into another folder lost the settings"
registered | grep -qF '"InstallLocation"="C:\\Геотест"' ||
    fail "the list of programs does not name C:\\Геотест"
echo "test-installer-journal: uninstall and install, and an install into another folder, keep the settings"

# A newer version installed: refused (3) and nothing changed; /FORCE installs this one.
wine reg add "$uninstall_key" /v DisplayVersion /d 9.0.0 /f >/dev/null
state >"$build/journal-before.txt"
status=0
wine "$setup" /S || status=$?
[ "$status" -eq 3 ] || fail "the install over a newer version ended with status $status, not 3"
state >"$build/journal-after.txt"
diff "$build/journal-before.txt" "$build/journal-after.txt" >&2 || fail "the install over a newer version changed something"
wine "$setup" /S /FORCE '/D=C:\Геотест' || fail "the install with /FORCE ended with status $?"
registered | grep -qF "\"DisplayVersion\"=\"$(basename "$setup" | sed 's/geography-test-\(.*\)-setup.exe/\1/')\"" ||
    fail "/FORCE did not install this version"
echo "test-installer-journal: a newer version is kept (code 3) unless /FORCE"

uninstalled 'C:\Геотест'
[ ! -e "$shortcut" ] || fail "the «Журнал класса» shortcut is still there after uninstalling"
echo "test-installer-journal: the switches installed, used, kept and uninstalled"
