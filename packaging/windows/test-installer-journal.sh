#!/usr/bin/env bash
# The installer's class-journal options under Wine, as a lab's set-up script would use them:
#   bash packaging/windows/test-installer-journal.sh BUILD_DIR
# in a fresh 32-bit Wine prefix with a drive J: (a folder of this machine) for the journal:
# `setup.exe /S /JOURNAL=J:\журнал /VARIANT=2` writes geography-test.ini beside the program and the
# «Журнал класса» shortcut; the program built for the tests, started from the installed folder
# (where it reads that file, as the program does), delivers its attempt of variant 2 to J:; a
# silent uninstall removes the settings file and the shortcut with the program.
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

installer_prefix "$build" wine-installer-journal
share=$(mktemp -d)
trap 'wineserver --kill 2>/dev/null || true; rm -rf "$share"' EXIT
mkdir -p "$share/журнал"
ln -sfn "$share" "$WINEPREFIX/dosdevices/j:"
drive="$WINEPREFIX/drive_c"
folder="$drive/Program Files/Geography Test"

wine "$setup" /S '/JOURNAL=J:\журнал' /VARIANT=2 || fail "the silent install ended with status $?"
[ -f "$folder/geography-journal.exe" ] || fail "no geography-journal.exe in $folder"
ini="$folder/geography-test.ini"
[ -f "$ini" ] || fail "no geography-test.ini beside the program"
settings=$(iconv -f UTF-16 -t UTF-8 "$ini" | tr -d '\r')
grep -qx '\[journal\]' <<<"$settings" || fail "no [journal] in the settings: $settings"
grep -qx 'folder=J:\\журнал' <<<"$settings" || fail "no folder=J:\\журнал in the settings: $settings"
grep -qx 'variant=2' <<<"$settings" || fail "no variant=2 in the settings: $settings"
shortcut=$(find "$drive" -name "Журнал класса.lnk" | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu shortcut «Журнал класса»"
echo "test-installer-journal: the settings and the shortcut are written"

# The program built for the tests reads the file beside it, as the installed program does.
cp "$attempt" "$folder/"
out=$(wine 'C:\Program Files\Geography Test\journal_attempt.exe' finish 2 "Lab Student") ||
    fail "the attempt from the installed folder ended with status $?"
grep -q '^WAITING 0' <<<"$out" || fail "the record did not reach J:: $out"
shopt -s nullglob
records=("$share/журнал"/*.geojournal)
[ ${#records[@]} -eq 1 ] || fail "${#records[@]} records on J:, not 1"
python3 - "${records[0]}" <<'PY' || fail "the record on J: is not the attempt's"
import json, sys
record = json.load(open(sys.argv[1], encoding="utf-8"))
assert record["name"] == "Lab Student" and record["variant"] == 2 and record["grade"] == 5, record
PY
rm -f "$folder/journal_attempt.exe"

wine 'C:\Program Files\Geography Test\uninstall.exe' /S || fail "the silent uninstall ended with status $?"
wineserver --wait
[ ! -e "$ini" ] || fail "geography-test.ini is still there after uninstalling"
[ ! -e "$shortcut" ] || fail "the «Журнал класса» shortcut is still there after uninstalling"
[ ! -e "$folder" ] || fail "the program's folder is still there after uninstalling: $(ls "$folder")"
echo "test-installer-journal: /JOURNAL= and /VARIANT= installed, used and uninstalled"
