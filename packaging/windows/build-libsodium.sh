#!/usr/bin/env bash
# Builds libsodium for 32-bit Windows from Debian's own source with Debian's MinGW-w64 cross
# compiler, once per machine, and prints the install prefix on its last line. The result is kept under
#   ${XDG_CACHE_HOME:-~/.cache}/geography-test/libsodium-<version>-win32-<key>
# where <key> is a hash of the source version, the configure line and the compiler version, as for Qt
# (build-qt.sh). Static: the program carries it inside, with no DLL more beside it.
set -euo pipefail

cache=${XDG_CACHE_HOME:-$HOME/.cache}/geography-test
jobs=${GEO_JOBS:-$(nproc)}
package=libsodium

configure_options=(--host=i686-w64-mingw32 --disable-shared --enable-static --disable-dependency-tracking
    --enable-minimal=no --with-pic)

mkdir -p "$cache/src"
exec 9>"$cache/libsodium-build.lock"
flock 9

source_version=$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1)
if [ -z "$source_version" ]; then
    echo "apt knows no source package $package: add deb-src entries to the apt sources." >&2
    exit 1
fi
upstream=${source_version%%-*}
upstream=${upstream#*:}
source_dir="$cache/src/$package-$source_version"

key=$( {
    echo "$source_version"
    printf '%s\n' "${configure_options[@]}"
    i686-w64-mingw32-gcc-posix --version | head -n 1
} | sha256sum | cut -c1-12)
prefix="$cache/libsodium-$upstream-win32-$key"

if [ -f "$prefix/.complete" ]; then
    echo "libsodium $upstream for 32-bit Windows is already built in $prefix" >&2
    echo "$prefix"
    exit 0
fi

if [ ! -f "$source_dir/.unpacked" ]; then
    rm -rf "$source_dir" "$source_dir.tmp"
    mkdir -p "$source_dir.tmp"
    (cd "$source_dir.tmp" && apt-get source -q "$package=$source_version" >&2)
    unpacked=$(find "$source_dir.tmp" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
    mv "$unpacked" "$source_dir"
    rm -rf "$source_dir.tmp"
    # Debian's source comes without the generated configure script.
    (cd "$source_dir" && autoreconf -fi >autoreconf.log 2>&1) || { tail -n 20 "$source_dir/autoreconf.log" >&2; exit 1; }
    touch "$source_dir/.unpacked"
fi

compilers="$cache/mingw-posix-bin"
mkdir -p "$compilers"
for tool in gcc g++ c++ cpp; do
    ln -sfn "/usr/bin/i686-w64-mingw32-$tool-posix" "$compilers/i686-w64-mingw32-$tool"
done
export PATH="$compilers:$PATH"

work="$cache/libsodium-$upstream-win32-$key.build"
rm -rf "$work" "$prefix"
mkdir -p "$work"
echo "Building libsodium $upstream for 32-bit Windows in $work (once per machine)" >&2
(
    cd "$work"
    "$source_dir/configure" --prefix="$prefix" "${configure_options[@]}" >configure.log 2>&1 ||
        { tail -n 40 configure.log >&2; exit 1; }
    make -j"$jobs" >make.log 2>&1 || { grep -m 20 -B 2 -A 5 'rror' make.log >&2 || tail -n 40 make.log >&2; exit 1; }
    make install >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
)
printf '%s\n' "$source_version" "${configure_options[@]}" >"$prefix/.configure-line"
touch "$prefix/.complete"
rm -rf "$work" "$source_dir"
echo "$prefix"
