#!/usr/bin/env bash
# Makes what a teacher gets from a cross build for 32-bit Windows:
#   bash packaging/windows/package.sh BUILD_DIR QT_PREFIX
# writes into BUILD_DIR
#   geography-test/                      the folder to copy to each PC or a network share: the
#                                        program, the DLLs it loads and their licences, nothing more
#   geography-test-VERSION-win32.zip     that folder, zipped
#   geography-test-VERSION-setup.exe     the installer (NSIS; /S installs silently)
# The DLLs are found by following the import tables from the programs and from the Qt plugins of
# plugins.txt (which Qt loads by name at run time) through Qt's bin folder and the MinGW runtime;
# DLLs of Windows itself stay out.
set -euo pipefail
build=$(realpath "${1:?usage: package.sh BUILD_DIR QT_PREFIX}")
qt=$(realpath "${2:?usage: package.sh BUILD_DIR QT_PREFIX}")
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
program="$build/src/windows/geography-test.exe"
[ -f "$program" ] || { echo "package.sh: no $program; build first" >&2; exit 1; }

folder="$build/geography-test"
rm -rf "$folder"
mkdir -p "$folder"
install -m 644 "$program" "$folder/"
# «Журнал класса», the teacher's summary of the class journal.
install -m 644 "$build/src/summary/geography-journal.exe" "$folder/"
queue=("$folder/geography-test.exe" "$folder/geography-journal.exe")
while read -r plugin; do
    install -D -m 644 "$qt/plugins/$plugin" "$folder/$plugin"
    queue+=("$folder/$plugin")
done < <(sed -n 's/^ship[[:space:]]\+\([^[:space:]]*\).*/\1/p' "$here/plugins.txt")

# Where the DLLs a program imports may come from, other than Windows.
search=("$qt/bin")
for runtime in libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll; do
    found=$(i686-w64-mingw32-g++-posix -print-file-name="$runtime")
    [ -f "$found" ] && search+=("$(dirname "$found")")
done

imports() {
    i686-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    for dll in $(imports "$file"); do
        [ -f "$folder/$dll" ] && continue
        for dir in "${search[@]}"; do
            if [ -f "$dir/$dll" ]; then
                install -m 644 "$dir/$dll" "$folder/"
                queue+=("$folder/$dll")
                break
            fi
        done
    done
done
for file in "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll; do
    i686-w64-mingw32-strip --strip-unneeded "$file"
done

# The licences the DLLs come under travel with them (Qt's LGPL asks for its text and for where its
# source is), with line ends that Windows' Notepad shows.
licences="$folder/licenses"
mkdir -p "$licences"
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
crlf /usr/share/common-licenses/LGPL-3 "$licences/Qt-LGPL-3.txt"
crlf /usr/share/common-licenses/GPL-3 "$licences/GPL-3.txt"
crlf /usr/share/doc/mingw-w64-i686-dev/copyright "$licences/MinGW-w64-winpthreads.txt"
crlf /usr/share/doc/gcc-mingw-w64-i686-posix-runtime/copyright "$licences/GCC-runtime.txt"
qt_source=$(head -n 1 "$qt/.configure-line")
sed 's/$/\r/' >"$licences/README.txt" <<TEXT
Qt5Core.dll, Qt5Gui.dll, Qt5Widgets.dll, Qt5PrintSupport.dll (for geography-journal.exe),
platforms/qwindows.dll, styles/qwindowsvistastyle.dll and printsupport/windowsprintersupport.dll
are Qt, under the GNU Lesser General Public License version 3 (Qt-LGPL-3.txt, with GPL-3.txt).
They are built unchanged from Debian's source package qtbase-opensource-src $qt_source
(https://deb.debian.org/debian/pool/main/q/qtbase-opensource-src/, or snapshot.debian.org) by
packaging/windows/build-qt.sh of this program's source, and may be replaced by other builds of
Qt 5.15 for 32-bit Windows (MinGW).
libgcc_s_dw2-1.dll and libstdc++-6.dll: GCC's runtime libraries, GPL 3 with the GCC Runtime
Library Exception (GCC-runtime.txt). libwinpthread-1.dll: MinGW-w64's winpthreads, under the
licence in MinGW-w64-winpthreads.txt.
TEXT

zip_file="$build/geography-test-$version-win32.zip"
rm -f "$zip_file"
(cd "$build" && zip -q -r -9 "$zip_file" geography-test)

# The installer names each file it installs, so that the uninstaller removes those and nothing
# else (the folder is removed only when it is left empty), and both try each of them before they
# change anything (checks: a file in use by a running program stops them). The uninstaller is
# built first: the installer carries it.
setup="$build/geography-test-$version-setup.exe"
uninstaller="$build/uninstall.exe"
files="$build/installer-files.nsh"
unfiles="$build/installer-unfiles.nsh"
checks="$build/installer-checks.nsh"
: >"$files"
: >"$unfiles"
: >"$checks"
# The installer unpacks into its staging folder (STAGING in installer.nsi) and then moves each
# file into its place.
for dir in $(cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | sort); do
    echo "CreateDirectory \"\${STAGING}\\${dir//\//\\}\"" >>"$files"
done
for file in $(cd "$folder" && find . -type f | sed 's|^\./||' | sort); do
    windows_name=${file//\//\\}
    subdir=$(dirname "$file")
    subdir=${subdir//\//\\}
    if [ "$subdir" = . ]; then out="\${STAGING}"; else out="\${STAGING}\\$subdir"; fi
    printf 'SetOutPath "%s"\nFile "%s"\n' "$out" "$folder/$file" >>"$files"
    echo "Delete \"\$INSTDIR\\$windows_name\"" >>"$unfiles"
    echo "Push \"$windows_name\"" >>"$checks"
done
echo "SetOutPath \"\$INSTDIR\"" >>"$files"
for dir in $(cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r); do
    echo "RMDir \"\$INSTDIR\\${dir//\//\\}\"" >>"$unfiles"
done
icon="$here/../../assets/geography-test.ico"
makensis -V2 -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DOUTFILE=$uninstaller" "-DICON=$icon" "-DUNFILES=$unfiles" "-DCHECKS=$checks" \
    "$here/uninstaller.nsi"
size_kb=$(( $(du -sk "$folder" | cut -f1) + $(du -k "$uninstaller" | cut -f1) ))
# In megabytes with a decimal comma, as a Russian reader writes it.
size_text="$(awk -v kb="$size_kb" 'BEGIN { printf "%.1f", kb / 1024 }' | tr . ,) МБ"
makensis -V2 -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DOUTFILE=$setup" "-DICON=$icon" \
    "-DFILES=$files" "-DCHECKS=$checks" "-DUNINSTALLER_FILE=$uninstaller" "-DSIZE_KB=$size_kb" "-DSIZE_TEXT=$size_text" \
    "$here/installer.nsi"

echo "The folder: $folder ($(du -sh "$folder" | cut -f1), $(find "$folder" -type f | wc -l) files)"
for file in "$zip_file" "$setup"; do
    stat -c '%s %n' "$file" | awk '{printf "%s: %.1f MB\n", $2, $1 / 1048576}'
done
