#!/usr/bin/env bash
# The class journal under Wine, with the program built for the tests (it reads
# geography-test.ini beside itself, as the program does):
#   journal_wine.sh JOURNAL_ATTEMPT.exe WINE_RUN.sh
# 1. The journal folder on a mapped drive J: (a folder of this machine): one
#    finished attempt arrives there whole.
# 2. A sealed journal (the teacher's public key set) on J:: the record there is
#    sealed, holds no name, and the teacher's key opens it; another key does not.
# 3. The computer's spool (%ProgramData%\geography-test\journal-spool) keeps the
#    sealed record while J: is away, and the next start delivers it.
# 4. Without the settings file, a whole attempt writes no file in the user's
#    profile, beside the program, or in the share.
set -euo pipefail
exe=$(realpath "${1:?usage: journal_wine.sh JOURNAL_ATTEMPT.exe WINE_RUN.sh}")
run=${2:?usage: journal_wine.sh JOURNAL_ATTEMPT.exe WINE_RUN.sh}
: "${WINEPREFIX:?WINEPREFIX must name the test prefix (test-windows.sh sets it)}"
export LANG=C.UTF-8
dir=$(dirname "$exe")
ini="$dir/geography-test.ini"
work=$(mktemp -d)
drive="$WINEPREFIX/dosdevices/j:"
trap 'rm -rf "$work"; rm -f "$ini" "$drive"' EXIT

fail() {
    echo "journal_wine: $*" >&2
    exit 1
}

# What a run cut short may have left waiting in the profile or the computer's spool goes first.
profile_spools=("$WINEPREFIX"/drive_c/users/*/AppData/Local/geography-test/journal-spool)
spool="$WINEPREFIX/drive_c/ProgramData/geography-test/journal-spool"
rm -rf "${profile_spools[@]}" "$spool"
trap 'rm -rf "$work" "$spool"; rm -f "$ini" "$drive"' EXIT
mkdir -p "$work/share/журнал"
ln -sfn "$work/share" "$drive"
printf '[journal]\r\nfolder=J:\\журнал\r\n' >"$ini"
QT_QPA_PLATFORM=offscreen bash "$run" "$exe" finish 2 "Wine Student" >"$work/out" 2>"$work/err" ||
    fail "the journaled attempt ended with status $? ($(cat "$work/err"))"
grep -q '^RESULT SHOWN' "$work/out" || fail "no result shown: $(cat "$work/out")"
grep -q '^WAITING 0' "$work/out" || fail "records still waiting: $(cat "$work/out")"
shopt -s nullglob
records=("$work/share/журнал"/*.geojournal)
[ ${#records[@]} -eq 1 ] || fail "${#records[@]} records on J:, not 1: $(ls -A "$work/share/журнал")"
python3 - "${records[0]}" <<'PY' || fail "the record on J: is not the attempt's"
import json, sys
record = json.load(open(sys.argv[1], encoding="utf-8"))
assert record["name"] == "Wine Student" and record["variant"] == 2, record
assert record["ending"] == "finished" and record["total"] == 41 and record["grade"] == 5, record
PY
others=$(find "$work/share/журнал" -mindepth 1 ! -name '*.geojournal')
[ -z "$others" ] || fail "more than records on J:: $others"

# A sealed journal: the teacher's key pair as «Журнал класса» makes it; the lab PC gets the public half.
keypair() {
    QT_QPA_PLATFORM=offscreen bash "$run" "$exe" keypair 2>>"$work/err" | tr -d '\r'
}
teacher=$(keypair)
other=$(keypair)
half() { sed -n "s/^$1 //p" <<<"$2"; }
[ -n "$(half PUBLIC "$teacher")" ] || fail "no key pair made: $teacher"
rm -f "${records[@]}"
printf '[journal]\r\nfolder=J:\\журнал\r\nkey=%s\r\n' "$(half PUBLIC "$teacher")" >"$ini"
QT_QPA_PLATFORM=offscreen bash "$run" "$exe" finish 3 "Sealed Student" >"$work/out" 2>"$work/err" ||
    fail "the sealed attempt ended with status $? ($(cat "$work/err"))"
grep -q '^WAITING 0' "$work/out" || fail "sealed records still waiting: $(cat "$work/out")"
records=("$work/share/журнал"/*.geojournal)
[ ${#records[@]} -eq 1 ] || fail "${#records[@]} sealed records on J:, not 1: $(ls -A "$work/share/журнал")"
[ "$(head -n 1 "${records[0]}")" = "geography-test sealed journal record 1" ] || fail "the record on J: is not sealed"
! grep -a -q -e 'Sealed Student' -e '9А' -e checksum "${records[0]}" || fail "the sealed record on J: can be read"
# The teacher's program reads it from J: with the teacher's key, and with no other.
read_with() {
    GEO_TEST_TEACHER_KEY="$(half PUBLIC "$1"):$(half SECRET "$1")" QT_QPA_PLATFORM=offscreen \
        bash "$run" "$exe" read "J:\\журнал\\$(basename "${records[0]}")" 2>>"$work/err" | tr -d '\r'
}
opened=$(read_with "$teacher")
grep -qx 'VERDICT 0' <<<"$opened" || fail "the teacher's key does not open the record on J:: $opened"
grep -qx 'NAME Sealed Student' <<<"$opened" || fail "not the attempt's record on J:: $opened"
grep -qx 'PROBLEM зашифрована другим ключом' <<<"$(read_with "$other")" ||
    fail "another key is not told apart: $(read_with "$other")"

# The computer's spool, made as the installer makes it (Wine keeps no rights apart: what is tried
# here is that it is used). The folder away: the sealed record waits there, not in the profile;
# the folder back: the next start takes it.
mkdir -p "$spool"
rm -f "${records[@]}" "$drive"
QT_QPA_PLATFORM=offscreen bash "$run" "$exe" finish 1 "Shared Student" >"$work/out" 2>"$work/err" ||
    fail "the attempt with the folder away ended with status $? ($(cat "$work/err"))"
tr -d '\r' <"$work/out" | grep -qx 'SPOOL shared' || fail "the computer's spool is not used: $(cat "$work/out")"
tr -d '\r' <"$work/out" | grep -qx 'WAITING 1' || fail "not one record waiting: $(cat "$work/out")"
waiting=("$spool"/*.geojournal)
[ ${#waiting[@]} -eq 1 ] || fail "${#waiting[@]} records in the computer's spool, not 1: $(ls -A "$spool")"
[ "$(head -n 1 "${waiting[0]}")" = "geography-test sealed journal record 1" ] || fail "the waiting record is not sealed"
[ -z "$(find "$WINEPREFIX"/drive_c/users/*/AppData/Local/geography-test -name '*.geojournal' 2>/dev/null)" ] ||
    fail "the record waits in the user's profile as well"
ln -sfn "$work/share" "$drive"
QT_QPA_PLATFORM=offscreen bash "$run" "$exe" start >"$work/out" 2>"$work/err" ||
    fail "the start with the folder back ended with status $? ($(cat "$work/err"))"
tr -d '\r' <"$work/out" | grep -qx 'WAITING 0' || fail "the record still waits: $(cat "$work/out")"
records=("$work/share/журнал"/*.geojournal)
[ ${#records[@]} -eq 1 ] || fail "${#records[@]} records on J: from the computer's spool, not 1"
cmp -s "${records[0]}" "${waiting[0]}" 2>/dev/null || [ ! -e "${waiting[0]}" ] || fail "another record on J:"
grep -qx 'NAME Shared Student' <<<"$(read_with "$teacher")" || fail "not the waiting record on J:"
[ -z "$(find "$spool" -name '*.geojournal')" ] || fail "the delivered record is still in the computer's spool"
rm -rf "$spool"

# Without the settings file: nothing written. Wine itself touches the profile's folders at every
# start, so what counts is what exists and what each file holds, before and after.
rm -rf "$ini" "${records[@]}" "$WINEPREFIX"/drive_c/users/*/AppData/Local/geography-test
snapshot() {
    find "$WINEPREFIX/drive_c/users" "$dir" "$work/share" \( -path '*/Temp' -o -path '*/Temp/*' \) -prune \
        -o -type f -printf '%p %s %T@\n' -o -print | sort
}
snapshot >"$work/before"
QT_QPA_PLATFORM=offscreen bash "$run" "$exe" finish 1 "Nobody" >"$work/out" 2>"$work/err" ||
    fail "the attempt without settings ended with status $?"
grep -q '^RESULT SHOWN Ваша оценка 5' "$work/out" || fail "no result shown: $(cat "$work/out")"
snapshot >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "files written without the settings file (above)"
echo "journal_wine: the record reached J: (plain and sealed), and nothing was written without the settings file"
