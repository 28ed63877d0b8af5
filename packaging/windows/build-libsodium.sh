#!/usr/bin/env bash
# Builds libsodium for 32-bit Windows from Debian's own source with Debian's MinGW-w64 cross
# compiler, once per machine, and prints the install prefix on its last line. The result is kept under
#   ${XDG_CACHE_HOME:-~/.cache}/geography-test/libsodium-<version>-win32-<key>
# where <key> is a hash of the source version, the configure line and the compiler version, as for Qt
# (build-qt.sh; what the two share is in cross-build.sh). Static: the program carries it inside,
# with no DLL more beside it.
set -euo pipefail

configure_options=(--host=i686-w64-mingw32 --disable-shared --enable-static --disable-dependency-tracking
    --enable-minimal=no --with-pic)

# shellcheck source=cross-build.sh
. "$(dirname "$0")/cross-build.sh"
cross_begin libsodium libsodium i686-w64-mingw32-gcc-posix
# Debian's source comes without the generated configure script.
cross_fetch_source autoreconf -fi
cross_use_posix_compilers

echo "Building libsodium $upstream for 32-bit Windows in $work (once per machine)" >&2
(
    cd "$work"
    "$source_dir/configure" --prefix="$prefix" "${configure_options[@]}" >configure.log 2>&1 ||
        { tail -n 40 configure.log >&2; exit 1; }
    make -j"$jobs" >make.log 2>&1 || { grep -m 20 -B 2 -A 5 'rror' make.log >&2 || tail -n 40 make.log >&2; exit 1; }
    make install >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
)
cross_finish
