#!/usr/bin/env bash
# Makes what a teacher gets from a cross build for 32-bit Windows:
#   bash packaging/windows/package.sh BUILD_DIR QT_PREFIX
# writes into BUILD_DIR
#   geography-test/                      the folder to copy to each PC or a network share: the
#                                        program and the DLLs it loads, nothing more
#   geography-test-VERSION-win32.zip     that folder, zipped
#   geography-test-VERSION-setup.exe     the installer (NSIS; /S installs silently)
# The DLLs are found by following the import tables from the program and from Qt's two plugins
# (the platform and the style, which Qt loads by name at run time) through Qt's bin folder and the
# MinGW runtime; DLLs of Windows itself stay out.
set -euo pipefail
build=$(realpath "${1:?usage: package.sh BUILD_DIR QT_PREFIX}")
qt=$(realpath "${2:?usage: package.sh BUILD_DIR QT_PREFIX}")
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
program="$build/src/windows/geography-test.exe"
[ -f "$program" ] || { echo "package.sh: no $program; build first" >&2; exit 1; }

folder="$build/geography-test"
rm -rf "$folder"
mkdir -p "$folder/platforms" "$folder/styles"
install -m 644 "$program" "$folder/"
install -m 644 "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
install -m 644 "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"

# Where the DLLs a program imports may come from, other than Windows.
search=("$qt/bin")
for runtime in libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll; do
    found=$(i686-w64-mingw32-g++-posix -print-file-name="$runtime")
    [ -f "$found" ] && search+=("$(dirname "$found")")
done

imports() {
    i686-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}
queue=("$folder/geography-test.exe" "$folder/platforms/qwindows.dll" "$folder/styles/qwindowsvistastyle.dll")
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

zip_file="$build/geography-test-$version-win32.zip"
rm -f "$zip_file"
(cd "$build" && zip -q -r -9 "$zip_file" geography-test)

# The installer names each file it installs, so that its uninstaller removes those and nothing
# else (the folder is removed only when it is left empty).
setup="$build/geography-test-$version-setup.exe"
files="$build/installer-files.nsh"
unfiles="$build/installer-unfiles.nsh"
: >"$files"
: >"$unfiles"
for dir in $(cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | sort); do
    echo "CreateDirectory \"\$INSTDIR\\${dir//\//\\}\"" >>"$files"
done
for file in $(cd "$folder" && find . -type f | sed 's|^\./||' | sort); do
    windows_name=${file//\//\\}
    subdir=$(dirname "$file")
    subdir=${subdir//\//\\}
    [ "$subdir" = . ] && out='$INSTDIR' || out="\$INSTDIR\\$subdir"
    printf 'SetOutPath "%s"\nFile "%s"\n' "$out" "$folder/$file" >>"$files"
    echo "Delete \"\$INSTDIR\\$windows_name\"" >>"$unfiles"
done
echo 'SetOutPath "$INSTDIR"' >>"$files"
for dir in $(cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r); do
    echo "RMDir \"\$INSTDIR\\${dir//\//\\}\"" >>"$unfiles"
done
size_kb=$(du -sk "$folder" | cut -f1)
makensis -V2 -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DOUTFILE=$setup" "-DICON=$build/src/windows/geography-test.ico" \
    "-DFILES=$files" "-DUNFILES=$unfiles" "-DSIZE_KB=$size_kb" \
    "$here/installer.nsi"

echo "The folder: $folder ($(du -sh "$folder" | cut -f1), $(find "$folder" -type f | wc -l) files)"
ls -l "$zip_file" "$setup" | awk '{printf "%s: %.1f MB\n", $NF, $5 / 1048576}'
