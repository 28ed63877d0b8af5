#!/usr/bin/env bash
# Adds source entries (deb-src) beside the machine's binary apt sources, same hosts and suites, so
# that `apt-get source` can fetch Qt's source. Writes one file of its own into sources.list.d.
set -euo pipefail
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
dir=/etc/apt/sources.list.d

lines=$(cat /etc/apt/sources.list "$dir"/*.list 2>/dev/null | sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' || true)
if [ -n "$lines" ]; then
    printf '%s\n' "$lines" | "${sudo[@]}" tee "$dir/geography-test-deb-src.list" >/dev/null
fi
stanzas=$(for file in "$dir"/*.sources; do
    [ -f "$file" ] || continue
    case "$file" in *geography-test-deb-src.sources) continue ;; esac
    sed 's/^Types:.*/Types: deb-src/' "$file"
    echo
done)
if [ -n "$stanzas" ]; then
    printf '%s\n' "$stanzas" | "${sudo[@]}" tee "$dir/geography-test-deb-src.sources" >/dev/null
fi
echo "Added deb-src entries in $dir/geography-test-deb-src.*" >&2
