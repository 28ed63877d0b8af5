#!/usr/bin/env bash
# Builds Qt 5.15 (qtbase only) for 32-bit Windows with Debian's MinGW-w64 cross compiler, once per
# machine, and prints the install prefix on its last line. The result is kept under
#   ${XDG_CACHE_HOME:-~/.cache}/geography-test/qt-<version>-win32-<key>
# where <key> is a hash of the Qt source version, the configure line and the compiler version, so a
# later run with the same inputs reuses it and any change to them builds a new one.
#
# Qt is built shared: the program and each test link the same DLLs, the folder a teacher copies holds
# the program with eight DLLs beside it, and Qt's libraries stay replaceable as its LGPL licence asks.
#
# The compiler is MinGW-w64's posix thread model (its win32 model has no std::mutex in GCC 12, which
# QtTest needs). The system's default alternative is left alone: a private directory of links puts
# the posix compilers first on PATH under the names Qt's mkspec calls.
set -euo pipefail

cache=${XDG_CACHE_HOME:-$HOME/.cache}/geography-test
jobs=${GEO_JOBS:-$(nproc)}
package=qtbase-opensource-src

configure_options=(
    -xplatform win32-g++ -device-option CROSS_COMPILE=i686-w64-mingw32-
    -opensource -confirm-license -release -shared
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-openssl
    -no-feature-tabletevent -no-sql-sqlite -no-sql-odbc
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype
)

# One build at a time per machine; a second run waits and then finds the first one's result.
mkdir -p "$cache/src"
exec 9>"$cache/qt-build.lock"
flock 9

# The source: Debian's own, fetched through apt's deb-src entries (build.sh adds them if missing).
source_version=$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1)
if [ -z "$source_version" ]; then
    echo "apt knows no source package $package: add deb-src entries to the apt sources." >&2
    exit 1
fi
upstream=${source_version%%+*}
upstream=${upstream#*:}
source_dir="$cache/src/$package-$source_version"

key=$( {
    echo "$source_version"
    printf '%s\n' "${configure_options[@]}"
    i686-w64-mingw32-g++-posix --version | head -n 1
} | sha256sum | cut -c1-12)
prefix="$cache/qt-$upstream-win32-$key"

if [ -f "$prefix/.complete" ]; then
    echo "Qt $upstream for 32-bit Windows is already built in $prefix" >&2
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
    touch "$source_dir/.unpacked"
fi

compilers="$cache/mingw-posix-bin"
mkdir -p "$compilers"
for tool in gcc g++ c++ cpp; do
    ln -sfn "/usr/bin/i686-w64-mingw32-$tool-posix" "$compilers/i686-w64-mingw32-$tool"
done
export PATH="$compilers:$PATH"

work="$cache/qt-$upstream-win32-$key.build"
rm -rf "$work" "$prefix"
mkdir -p "$work"
started=$(date +%s)
echo "Building Qt $upstream for 32-bit Windows in $work (takes a while, once per machine)" >&2
(
    cd "$work"
    "$source_dir/configure" -prefix "$prefix" "${configure_options[@]}" >configure.log 2>&1 ||
        { tail -n 40 configure.log >&2; exit 1; }
    configured=$(date +%s)
    make -j"$jobs" >make.log 2>&1 || { grep -m 20 -B 2 -A 5 'rror' make.log >&2 || tail -n 40 make.log >&2; exit 1; }
    built=$(date +%s)
    make install >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
    installed=$(date +%s)
    echo "Qt built: configure $((configured - started)) s, make $((built - configured)) s (-j$jobs)," \
        "install $((installed - built)) s" >&2
)
printf '%s\n' "$source_version" "${configure_options[@]}" >"$prefix/.configure-line"
touch "$prefix/.complete"
# The build tree and the unpacked source (about 350 MB) are needed only for the next rebuild.
rm -rf "$work" "$source_dir"
echo "$prefix"
