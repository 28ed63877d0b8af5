; The installer of the test for Windows, built by package.sh with Debian's makensis after the
; uninstaller (uninstaller.nsi):
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DOUTFILE=<setup.exe> -DICON=<ico>
;            -DFILES=<install list> -DUNINSTALLER_FILE=<uninstall.exe> -DSIZE_KB=<size>
;            -DSIZE_TEXT=<size in MB, decimal comma> installer.nsi
; Installs for all users into Program Files, adds the Start-menu entry and the uninstaller to the
; system's list of programs. `setup.exe /S` installs without a question; while the program is
; open it changes nothing and ends with exit code 2 (common.nsh).
!include "common.nsh"

Name "программы «${NAME}»" "программы «${NAME}»"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Geography Test"
ShowInstDetails nevershow
; The size, with a decimal comma, is in the directory page's own text.
SpaceTexts none
!insertmacro VERSION_INFO "Установка программы «${NAME}»"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_DIRECTORYPAGE_TEXT_TOP "Программа «${NAME}» будет установлена в эту папку. Чтобы выбрать другую, нажмите «Обзор». Программе нужно ${SIZE_TEXT} на диске.$\r$\n$\r$\n$_CLICK"
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Папка установки"
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_TEXT "Установка"
!define MUI_PAGE_HEADER_SUBTEXT "Подождите, идёт копирование файлов программы."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Установка завершена"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Программа установлена."
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Программа установлена"
!define MUI_FINISHPAGE_TEXT "Программа «${NAME}» установлена. Она есть в меню «Пуск».$\r$\n$\r$\nНажмите «Готово», чтобы закрыть мастер установки."
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM}"
!define MUI_FINISHPAGE_RUN_TEXT "Запустить программу «${SHORT_NAME}»"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro RUSSIAN_TEXTS
!insertmacro REFUSE_WHILE_RUNNING "" "установку"

Function .onInit
    SetShellVarContext all
    ; Qt 5.15, which the program is built with, runs on Windows 7 and later.
    ${IfNot} ${AtLeastWin7}
        MessageBox MB_ICONSTOP "Для программы нужна Windows 7 с пакетом обновления 1 или более новая." /SD IDOK
        Abort
    ${EndIf}
FunctionEnd

Section
    ; Before anything is written: an open program keeps its files, and the PC its old version.
    Call RefuseWhileRunning

    SetOutPath "$INSTDIR"
    !include "${FILES}"
    File "/oname=${UNINSTALLER}" "${UNINSTALLER_FILE}"
    CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0

    WriteRegStr HKLM "${KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
    WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKLM "${KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
SectionEnd

; ---------------------------------------------------------------------------------------------
; The class journal: «Журнал класса» in the Start menu, and the teacher's settings from the
; command line, `setup.exe /S /JOURNAL=\\server\share\geo [/VARIANT=2]`, written beside the
; program as geography-test.ini (UTF-16 with its byte-order mark, as Windows' own INI files).
; The uninstaller removes both (uninstaller.nsi, its own journal section).
!include FileFunc.nsh
!define JOURNAL_NAME "Журнал класса"

Section "-Journal"
    CreateShortcut "$SMPROGRAMS\${JOURNAL_NAME}.lnk" "$INSTDIR\geography-journal.exe" "" "$INSTDIR\${PROGRAM}" 0
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/JOURNAL=" $R1
    ${IfNot} ${Errors}
    ${AndIf} $R1 != ""
        FileOpen $R3 "$INSTDIR\geography-test.ini" w
        FileWriteWord $R3 0xFEFF
        FileWriteUTF16LE $R3 "; The class journal of this computer (see the README).$\r$\n[journal]$\r$\nfolder=$R1$\r$\n"
        ClearErrors
        ${GetOptions} $R0 "/VARIANT=" $R2
        ${IfNot} ${Errors}
            FileWriteUTF16LE $R3 "variant=$R2$\r$\n"
        ${EndIf}
        FileClose $R3
    ${EndIf}
SectionEnd
