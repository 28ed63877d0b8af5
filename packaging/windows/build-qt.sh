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
# The compiler is MinGW-w64's posix thread model: its win32 model has no std::mutex in GCC 12, which
# QtTest needs. What this shares with build-libsodium.sh is in cross-build.sh.
set -euo pipefail

configure_options=(
    -xplatform win32-g++ -device-option CROSS_COMPILE=i686-w64-mingw32-
    -opensource -confirm-license -release -shared
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-openssl
    -no-feature-tabletevent -no-sql-sqlite -no-sql-odbc
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype
)

# shellcheck source=cross-build.sh
. "$(dirname "$0")/cross-build.sh"
cross_begin qt qtbase-opensource-src i686-w64-mingw32-g++-posix Qt
# shellcheck disable=SC2119 # its arguments are a command to run in the source: none for Qt
cross_fetch_source
cross_use_posix_compilers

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
# The build tree and the unpacked source (about 350 MB) are needed only for the next rebuild.
cross_finish
