#!/usr/bin/env bash
# The class journal under Wine, with the program built for the tests (it reads
# geography-test.ini beside itself, as the program does):
#   journal_wine.sh JOURNAL_ATTEMPT.exe WINE_RUN.sh
# 1. The journal folder on a mapped drive J: (a folder of this machine): one
#    finished attempt arrives there whole.
# 2. Without the settings file, a whole attempt writes no file in the user's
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
echo "journal_wine: the record reached J:, and nothing was written without the settings file"
