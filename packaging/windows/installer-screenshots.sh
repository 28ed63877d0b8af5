#!/usr/bin/env bash
# Pictures of every page of the installer and of the uninstaller, as a teacher meets them on a
# 1024 × 768 screen (Wine's virtual desktop, a fresh prefix), the questions asked while the
# program is open among them:
#   bash packaging/windows/installer-screenshots.sh BUILD_DIR [FOLDER]   (default BUILD_DIR/installer-screenshots)
# Keys only, as a teacher may use them: Enter takes the default button of each page. The message
# box's own buttons are in the language of the Wine prefix (English here; «Повтор» and «Отмена»
# on a Russian Windows).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
wine_need_display "$@"
build=$(realpath "${1:?usage: installer-screenshots.sh BUILD_DIR [FOLDER]}")
folder=${2:-$build/installer-screenshots}
mkdir -p "$folder"
folder=$(realpath "$folder")

installer_prefix "$build" wine-installer-shots 1024x768
trap 'wineserver --kill 2>/dev/null || true' EXIT
wine explorer /desktop=Default,1024x768 >/dev/null 2>&1 &
sleep 3
desktop=$(xdotool search --name 'Wine desktop' | head -n 1)

shot() {
    sleep "${2:-1.5}"
    import -window "$desktop" "$folder/$1.png"
    echo "$folder/$1.png"
}
key() {
    xdotool windowfocus --sync "$desktop" 2>/dev/null || true
    xdotool key "$@"
}

wine "$setup" &
shot installer-1-folder 3
key Return
shot installer-2-copying 0.4
shot installer-3-done 4
key Return # «Готово», with «Запустить …» ticked: the program starts
shot program-started 4

wine "$setup" &
shot installer-4-folder-again 3
key Return
shot installer-5-program-open
key Escape # «Отмена»: nothing changed
sleep 2

wine 'C:\Program Files\Geography Test\uninstall.exe' &
shot uninstaller-1-confirm 3
key Escape
shot uninstaller-2-cancel-question
key Escape
sleep 1
key Return # «Удалить»
shot uninstaller-3-program-open
# The program is closed (here from outside) and the teacher presses «Повтор».
wine taskkill /f /im geography-test.exe >/dev/null 2>&1 || true
for _ in $(seq 20); do
    pgrep -f 'Geography Test.geography-test.exe' >/dev/null || break
    sleep 0.5
done
sleep 1
# The killed program took the keyboard focus with it: «Повтор» by the mouse, where the box has it.
xdotool mousemove --window "$desktop" 468 427 click 1
shot uninstaller-4-removing 0.3
shot uninstaller-5-done 3
xdotool mousemove --window "$desktop" 625 539 click 1 # «Готово»
sleep 3
