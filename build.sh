#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the program, and starts it or runs its tests.
#   bash build.sh run    install what is missing, build, start the program
#   bash build.sh test   install what is missing, build, run the whole test suite headless
#   bash build.sh test-qt5   the same with Qt 5.15, in ./build-qt5
#   bash build.sh test-asan  the same in ./build-asan, built with AddressSanitizer and
#                            UndefinedBehaviorSanitizer (Debug, -O0); any report fails its test
#   bash build.sh package    build the .deb package in ./build
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in
    run | test | test-qt5 | test-asan | package) ;;
    *)
        echo "usage: bash build.sh run|test|test-qt5|test-asan|package" >&2
        exit 2
        ;;
esac

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev
    fonts-liberation2 fonts-dejavu-core qt6-translations-l10n
)
if [ "$mode" = test-qt5 ]; then
    packages+=(qtbase5-dev qttranslations5-l10n qt5ct libxcb1-dev)
fi
if [ "$mode" = package ]; then
    packages+=(dpkg-dev file lintian)
fi
if [ "$mode" = test ] || [ "$mode" = test-qt5 ] || [ "$mode" = test-asan ]; then
    packages+=(valgrind xvfb xauth x11-apps dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi binutils)
    packages+=(qt6ct xdotool)
    packages+=(orca speech-dispatcher espeak-ng openbox)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build=build
configuration=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$mode" = test-qt5 ]; then
    build=build-qt5
    configuration+=(-DGEO_QT_MAJOR=5)
fi
if [ "$mode" = test-asan ]; then
    build=build-asan
    configuration=(-DCMAKE_BUILD_TYPE=Debug -DGEO_SANITIZE=ON)
fi
cmake -S . -B "$build" -G Ninja "${configuration[@]}"
cmake --build "$build"

if [ "$mode" = run ]; then
    program="$build/src/windows/geography-test"
    if [ ! -x "$program" ]; then
        echo "The windows are not built yet: there is no program to start." >&2
        exit 1
    fi
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "No display found: start the test from a desktop session." >&2
        exit 1
    fi
    exec "$program"
fi

if [ "$mode" = package ]; then
    (cd "$build" && cpack -G DEB)
    exit 0
fi

# The suite decides the same way every run: the random student with a fresh
# seed (label "random") is left out, and run apart with ctest -L random.
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 --parallel "$(nproc)" -LE random
