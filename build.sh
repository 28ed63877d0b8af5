#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the program, and starts it or runs its tests.
#   bash build.sh run    install what is missing, build, start the program
#   bash build.sh test   install what is missing, build, run the whole test suite headless
#   bash build.sh test-qt5   the same with Qt 5.15, in ./build-qt5
#   bash build.sh test-asan  the same in ./build-asan, built with AddressSanitizer and
#                            UndefinedBehaviorSanitizer (Debug, -O0); any report fails its test
#   bash build.sh package    build the .deb package in ./build
#   bash build.sh windows    cross-build for 32-bit Windows in ./build-win32 (with a Qt 5.15 built
#                            once per machine under ~/.cache/geography-test): the folder to copy,
#                            its zip, and the installer
#   bash build.sh test-windows   the same build, then the suite under Wine: offscreen, and the
#                            window tests once more on Qt's real windows platform
#   bash build.sh test-windows-installer   the installer under Wine: silent install, start, uninstall
#   bash build.sh packages   only install what every mode needs (CI does it first, once)
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
# What every mode installs; each mode below adds its own packages and says
# where it builds, how, and what it does with the build.
packages=(cmake ninja-build fonts-liberation2 fonts-dejavu-core)
linux=(g++ pkg-config qt6-base-dev libgl-dev libxcb-damage0-dev qt6-translations-l10n libsodium-dev)
# The suite's tools: valgrind, the X server and the accessibility bus for the
# screen-reader tests, Orca with silent speech, and strace for the class
# journal's process tests, poppler's tools for the summary's PDF.
suite=(valgrind xvfb xauth x11-apps dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi binutils
    qt6ct xdotool x11-xkb-utils x11-utils shellcheck
    orca speech-dispatcher espeak-ng openbox strace faketime poppler-utils)
# What some modes add: Qt 5.15; Debian's packaging tools; for the Windows build Qt's own source
# through apt (dpkg-dev unpacks it), the tools that build libsodium, the cross compiler, Qt's
# Russian texts that the program builds in, the packers, and Wine (32-bit) with an X server and X
# tools (ImageMagick's import among them) for the tests.
qt5=(qtbase5-dev qttranslations5-l10n qt5ct libxcb1-dev)
packaging=(dpkg-dev file lintian)
windows_packages=(make perl python3 dpkg-dev autoconf automake libtool
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
    qttranslations5-l10n
    imagemagick zip nsis locales
    wine wine32:i386 fonts-wine fonts-liberation
    xvfb xauth xdotool)
build=build
configuration=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
windows=no
case "$mode" in
    run)
        packages+=("${linux[@]}")
        ;;
    test)
        packages+=("${linux[@]}" "${suite[@]}")
        ;;
    test-qt5)
        packages+=("${linux[@]}" "${suite[@]}" "${qt5[@]}")
        build="build-qt5"
        configuration+=(-DGEO_QT_MAJOR=5)
        ;;
    test-asan)
        packages+=("${linux[@]}" "${suite[@]}")
        build="build-asan"
        configuration=(-DCMAKE_BUILD_TYPE=Debug -DGEO_SANITIZE=ON)
        ;;
    package)
        packages+=("${linux[@]}" "${packaging[@]}")
        ;;
    windows | test-windows | test-windows-installer)
        packages+=("${windows_packages[@]}")
        build="build-win32"
        windows=yes
        ;;
    packages)
        packages+=("${linux[@]}" "${suite[@]}" "${qt5[@]}" "${packaging[@]}" "${windows_packages[@]}")
        windows=yes
        ;;
    *)
        echo "usage: bash build.sh run|test|test-qt5|test-asan|package|windows|test-windows|test-windows-installer|packages" >&2
        exit 2
        ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Another apt-get (or unattended-upgrades) may hold the package lock: wait for it. apt-get update
# does not wait for the lock of the package lists: it is tried again, for up to 15 minutes.
apt_wait=(-o DPkg::Lock::Timeout=900)
apt_update() {
    local _
    for _ in $(seq 90); do
        "${sudo[@]}" apt-get "${apt_wait[@]}" update -q && return 0
        echo "apt-get update failed (another apt-get may hold the package lists): again in 10 s" >&2
        sleep 10
    done
    return 1
}
if [ "$windows" = yes ]; then
    # Wine's 32-bit half needs the i386 architecture, Qt's source the deb-src entries.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
        missing+=(wine32:i386)
    fi
    if ! apt-cache showsrc qtbase-opensource-src >/dev/null 2>&1; then
        bash packaging/windows/add-deb-src.sh
        apt_update
    fi
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt_update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

[ "$mode" != packages ] || exit 0

if [ "$windows" = yes ]; then
    qt=$(bash packaging/windows/build-qt.sh | tail -n 1)
    sodium=$(bash packaging/windows/build-libsodium.sh | tail -n 1)
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGEO_QT_MAJOR=5 \
        -DCMAKE_TOOLCHAIN_FILE=packaging/windows/mingw-i686.cmake -DCMAKE_PREFIX_PATH="$qt;$sodium" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/packaging/windows/wine-run.sh"
else
    cmake -S . -B "$build" -G Ninja "${configuration[@]}"
fi
cmake --build "$build"

case "$mode" in
    run)
        if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
            echo "No display found: start the test from a desktop session." >&2
            exit 1
        fi
        exec "$build/src/windows/geography-test"
        ;;
    package)
        cd "$build"
        exec cpack -G DEB
        ;;
    test | test-qt5 | test-asan)
        # The suite decides the same way every run: the random student with a fresh
        # seed (label "random") is left out, and run apart with ctest -L random.
        cd "$build"
        exec env QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 --parallel "$(nproc)" -LE random
        ;;
    windows)
        exec bash packaging/windows/package.sh "$build" "$qt"
        ;;
    test-windows)
        exec bash packaging/windows/test-windows.sh "$build" "$qt"
        ;;
    test-windows-installer)
        bash packaging/windows/package.sh "$build" "$qt"
        bash packaging/windows/test-installer.sh "$build"
        exec bash packaging/windows/test-installer-journal.sh "$build"
        ;;
esac
