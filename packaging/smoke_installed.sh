#!/usr/bin/env bash
# Installs the built .deb, checks that it put the program, its menu entry and
# its icons in place, and starts the installed program headless once:
#   bash packaging/smoke_installed.sh build/geography-test_VERSION_ARCH.deb
# The start-up check: two seconds after launch the process is still there
# (it did not crash or stop at start) and asleep (state S: waiting in its event
# loop, not spinning); SIGTERM then ends it. Qt sets no SIGTERM handler, so the
# expected end is death by signal 15. The package is removed again afterwards.
set -euo pipefail

deb=${1:?usage: smoke_installed.sh PACKAGE.deb}
deb=$(realpath "$deb")
name=geography-test
settle_seconds=2
sigterm_status=$((128 + 15))

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

fail() {
    echo "smoke_installed: $*" >&2
    exit 1
}

"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "$deb"
trap '"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 remove -y -q "$name" >/dev/null' EXIT

program=$(command -v "$name") || fail "$name is not on PATH after installing"
[ "$program" = "/usr/bin/$name" ] || fail "$name installed as $program, not /usr/bin/$name"
[ -f "/usr/share/applications/$name.desktop" ] || fail "no menu entry"
grep -q '^Categories=Education;' "/usr/share/applications/$name.desktop" || fail "menu entry is not under Education"
[ -x /usr/bin/geography-journal ] || fail "no /usr/bin/geography-journal (the class journal)"
[ -f /usr/share/applications/geography-journal.desktop ] || fail "no menu entry for the class journal"
for doc in "/usr/share/doc/$name/copyright" "/usr/share/doc/$name/changelog.gz" \
    "/usr/share/man/man1/$name.1.gz"; do
    [ -f "$doc" ] || fail "no $doc"
done
for size in 48 256; do
    if [ -f "assets/icon-$size.png" ]; then
        [ -f "/usr/share/icons/hicolor/${size}x$size/apps/$name.png" ] || fail "no ${size}x$size icon"
    fi
done

# The class journal's spool for the whole computer: a real folder of root's, sticky, open to all.
spool=/var/spool/geography-test
if [ ! -d "$spool" ] || [ -L "$spool" ]; then
    fail "no folder $spool"
fi
[ "$(stat -c '%a %u' "$spool")" = "1777 0" ] || fail "$spool is $(stat -c '%a, uid %u' "$spool"), not 1777, root's"

QT_QPA_PLATFORM=offscreen "$program" </dev/null &
pid=$!
sleep "$settle_seconds"
if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    fail "the installed program ended on its own within $settle_seconds s (status $status)"
fi
state=$(awk '{print $3}' "/proc/$pid/stat")
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$state" = S ] || fail "after $settle_seconds s the program was in state $state, not waiting for events (S)"
[ "$status" -eq "$sigterm_status" ] || fail "the program ended with status $status after SIGTERM, not $sigterm_status"
# Removing the package leaves the spool: what waits there is the teacher's.
marker="$spool/.smoke-$$"
: >"$marker"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 remove -y -q "$name" >/dev/null
trap - EXIT
[ -f "$marker" ] || fail "removing the package removed what waited in $spool"
"${sudo[@]}" rm -f "$marker"
echo "smoke_installed: $program started, waited for events, and ended on SIGTERM; $spool made and kept"
