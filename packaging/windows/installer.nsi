; The installer of the test for Windows, built by package.sh with Debian's makensis after the
; uninstaller (uninstaller.nsi):
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DOUTFILE=<setup.exe> -DICON=<ico>
;            -DFILES=<install list> -DCHECKS=<list of files to check> -DUNINSTALLER_FILE=<uninstall.exe>
;            -DSIZE_KB=<size> -DSIZE_TEXT=<size in MB, decimal comma> installer.nsi
; Installs for all users into Program Files, adds the Start-menu entry and the uninstaller to the
; system's list of programs. `setup.exe /S` installs without a question; while a program of the
; package is open it changes nothing and ends with exit code 2 (common.nsh). Nothing is written
; either when a newer version is installed (exit code 3; `/FORCE` installs anyway) or when a
; switch has a value that cannot be used (exit code 4). An install into another folder than the
; one installed before removes the old one with its own uninstaller and keeps its settings.
!include "common.nsh"
!include WordFunc.nsh
!include FileFunc.nsh

; The longest time limit the program takes (kMaxMinutes in JournalSettings.h).
!define MAX_MINUTES 600
; The switches (ReadSwitches, below).
Var Journal
Var Variant
Var Key
Var Minutes
Var Force
Var Switched ; 1 when a settings switch is given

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
; A file that cannot be written cancels the install (a silent one too) instead of being skipped.
AllowSkipFiles off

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
    Call ReadSwitches
    Call RefuseOlderThanInstalled
FunctionEnd

; A newer version already installed stays unless the teacher asks for this one with /FORCE.
Function RefuseOlderThanInstalled
    ReadRegStr $0 HKLM "${KEY}" "DisplayVersion"
    ${If} $0 != ""
    ${AndIf} $Force != 1
        ${VersionCompare} $0 "${VERSION}" $1
        ${If} $1 == 1
            MessageBox MB_OK|MB_ICONSTOP "На компьютере уже установлена более новая версия программы «${NAME}»: $0.$\r$\nУстановка версии ${VERSION} отменена, ничего не изменено.$\r$\n$\r$\nЧтобы всё же установить эту версию, запустите установщик с параметром /FORCE." /SD IDOK
            SetErrorLevel ${EXIT_NEWER}
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

; An update replaces every file or none. The new files are unpacked into STAGING first; then each
; old file is moved aside (ASIDE) and its new one into its place, all renames within the folder.
; At the first rename that fails, every one done is undone, in the same order, and the install
; ends with EXIT_REFUSED: the program is as it was. $R5 counts the files moved in.
!define STAGING "$INSTDIR\~update"
!define ASIDE "$INSTDIR\~previous"

Function MoveIntoPlace
    StrCpy $R5 0
    Push ""
    !include "${CHECKS}"
    next:
        Pop $2
        StrCmp $2 "" done
        ${GetParent} "$INSTDIR\$2" $3
        CreateDirectory $3
        ${If} ${FileExists} "$INSTDIR\$2"
            ${GetParent} "${ASIDE}\$2" $3
            CreateDirectory $3
            ClearErrors
            Rename "$INSTDIR\$2" "${ASIDE}\$2"
            IfErrors failed
        ${EndIf}
        ClearErrors
        Rename "${STAGING}\$2" "$INSTDIR\$2"
        IfErrors failed
        IntOp $R5 $R5 + 1
        Goto next
    failed:
        Pop $2
        StrCmp $2 "" 0 failed
        Call PutBack
        RMDir /r "${STAGING}"
        MessageBox MB_OK|MB_ICONSTOP "Не удалось заменить файл$\r$\n$INSTDIR\$2$\r$\n(его держит другая программа).$\r$\nУстановка отменена, программа осталась прежней." /SD IDOK
        SetErrorLevel ${EXIT_REFUSED}
        Quit
    done:
        RMDir /r "${ASIDE}"
        RMDir /r "${STAGING}"
FunctionEnd

; The first $R5 files moved in go, and what was moved aside of the first $R5 + 1 comes back.
Function PutBack
    StrCpy $4 0
    Push ""
    !include "${CHECKS}"
    back:
        Pop $2
        StrCmp $2 "" restored
        ${If} $4 <= $R5
            ${If} ${FileExists} "${ASIDE}\$2"
                ${If} $4 < $R5
                    Delete "$INSTDIR\$2"
                ${EndIf}
                Rename "${ASIDE}\$2" "$INSTDIR\$2"
            ${ElseIf} $4 < $R5
                Delete "$INSTDIR\$2"
            ${EndIf}
        ${EndIf}
        IntOp $4 $4 + 1
        Goto back
    restored:
        RMDir /r "${ASIDE}"
FunctionEnd

Section
    ; Before anything is written: an open program keeps its files, and the PC its old version.
    StrCpy $R9 $INSTDIR
    Call RefuseWhileRunning
    ; Unpacked beside the program, which stays as it is until every file is there.
    RMDir /r "${STAGING}"
    !include "${FILES}"
    ; Installed before into another folder: that one is removed by its own uninstaller, once
    ; neither of its programs runs, and its settings move here (the "-Journal" section).
    ReadRegStr $R8 HKLM "${KEY}" "InstallLocation"
    ${If} $R8 != ""
    ${AndIf} $R8 != $INSTDIR
    ${AndIf} ${FileExists} "$R8\${UNINSTALLER}"
        StrCpy $R9 $R8
        Call RefuseWhileRunning
        InitPluginsDir
        ${If} ${FileExists} "$R8\${SETTINGS_FILE}"
            CopyFiles /SILENT "$R8\${SETTINGS_FILE}" "$PLUGINSDIR\${SETTINGS_FILE}"
        ${EndIf}
        ExecWait '"$R8\${UNINSTALLER}" /S' $0
        ${If} $0 != 0
            MessageBox MB_OK|MB_ICONSTOP "Не удалось удалить программу «${NAME}» из папки$\r$\n$R8.$\r$\nУстановка отменена, ничего не изменено." /SD IDOK
            SetErrorLevel ${EXIT_REFUSED}
            Quit
        ${EndIf}
    ${EndIf}

    SetOutPath "$INSTDIR"
    Call MoveIntoPlace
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
    ; The admin's log of this PC (%ProgramData%\geography-test\admin.log): each user's programs
    ; add their lines to the one file (Users: modify, inherited).
    CreateDirectory "$APPDATA\geography-test"
    nsExec::Exec '"$SYSDIR\icacls.exe" "$APPDATA\geography-test" /grant *S-1-5-32-545:(OI)(CI)M'
    Pop $0
    ; The class journal's spool for the whole computer (%ProgramData%\geography-test\journal-spool):
    ; every user's run keeps its sealed records there and delivers everyone's. Not the rights of
    ; the folder above: Users may list it, read its files and create files; a file's creator
    ; alone may change or remove it. Owned by Administrators, which the program checks. Left
    ; in place by the uninstaller: what waits there is the teacher's.
    CreateDirectory "$APPDATA\geography-test\journal-spool"
    nsExec::Exec '"$SYSDIR\icacls.exe" "$APPDATA\geography-test\journal-spool" /setowner *S-1-5-32-544'
    Pop $0
    nsExec::Exec '"$SYSDIR\icacls.exe" "$APPDATA\geography-test\journal-spool" /inheritance:r /grant:r *S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F *S-1-5-32-545:(RX,WD) *S-1-5-32-545:(OI)(CI)(IO)R *S-1-3-0:(OI)(CI)(IO)F'
    Pop $0
SectionEnd

; ---------------------------------------------------------------------------------------------
; The class journal: «Журнал класса» in the Start menu, and the teacher's settings from the
; command line, written beside the program as geography-test.ini (UTF-16 with its byte-order
; mark, as Windows' own INI files):
;   setup.exe /S /JOURNAL=\\server\share\geo [/VARIANT=2] [/KEY=<public key>] [/MINUTES=40] [/FORCE]
; Each switch is read as Windows splits a command line (CommandLineToArgvW), so that
; "/JOURNAL=J:\Class journal" (as PowerShell and deployment tools quote it) and
; /JOURNAL="J:\Class journal" give the same folder. Without a switch, the settings already beside
; the program stay, or else those of the folder installed before, or else those an uninstall kept
; (uninstaller.nsi).

; The switch's text in $0 and what it should be in $1; ends the install with EXIT_BAD_SWITCH.
Function RefuseSwitch
    MessageBox MB_OK|MB_ICONSTOP "Параметр $0 установщика не подходит: $1.$\r$\nУстановка отменена, ничего не изменено." /SD IDOK
    SetErrorLevel ${EXIT_BAD_SWITCH}
    Quit
FunctionEnd

; 1 in $R0 when every character of $R1 is one of $R2 (compared without case).
Function AllCharactersOf
    StrCpy $R0 1
    StrLen $R3 $R1
    StrLen $R4 $R2
    StrCpy $R5 0
    ${While} $R5 < $R3
        StrCpy $R6 $R1 1 $R5
        StrCpy $R7 0
        ${While} $R7 < $R4
            StrCpy $R8 $R2 1 $R7
            ${IfThen} $R6 == $R8 ${|} ${Break} ${|}
            IntOp $R7 $R7 + 1
        ${EndWhile}
        ${IfThen} $R7 == $R4 ${|} StrCpy $R0 0 ${|}
        IntOp $R5 $R5 + 1
    ${EndWhile}
FunctionEnd

; The value after a switch's name, with any quotes left around it taken off (`/X="a b\"` leaves
; one at the end): $6 the argument, $7 the length of the name; the value in $8.
Function SwitchValue
    StrCpy $8 $6 "" $7
    ${Do}
        StrCpy $9 $8 1
        ${IfThen} $9 != '"' ${|} ${ExitDo} ${|}
        StrCpy $8 $8 "" 1
    ${Loop}
    ${Do}
        StrCpy $9 $8 1 -1
        ${IfThen} $9 != '"' ${|} ${ExitDo} ${|}
        StrCpy $8 $8 -1
    ${Loop}
FunctionEnd

; The journal's folder, $Journal: a drive's folder (J:\…) or a network one (\\server\share…).
Function CheckJournalFolder
    StrCpy $R0 0
    StrCpy $R1 $Journal 2
    StrCpy $R2 $Journal 2 1
    StrLen $R3 $Journal
    ${If} $R1 == "\\"
        ${IfThen} $R3 > 2 ${|} StrCpy $R0 1 ${|}
    ${ElseIf} $R2 == ":\"
        StrCpy $R1 $Journal 1
        StrCpy $R2 "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
        Call AllCharactersOf
    ${EndIf}
    ${If} $R0 != 1
        StrCpy $0 $6
        StrCpy $1 "нужна папка журнала вида J:\Журнал или \\сервер\папка"
        Call RefuseSwitch
    ${EndIf}
FunctionEnd

Function ReadSwitches
    StrCpy $Force 0
    StrCpy $Switched 0
    System::Call 'kernel32::GetCommandLineW() p .r0'
    System::Call 'shell32::CommandLineToArgvW(p r0, *i .r1) p .r2'
    StrCpy $3 1
    ${While} $3 < $1
        IntOp $4 $3 * 4
        IntOp $4 $4 + $2
        System::Call '*$4(p .r5)'
        System::Call '*$5(&w${NSIS_MAX_STRLEN} .r6)'
        StrCpy $7 0
        ${If} $6 == "/FORCE"
            StrCpy $Force 1
        ${ElseIf} $6 != ""
            StrCpy $0 $6 9
            StrCpy $7 $6 5
            ${If} $0 == "/JOURNAL="
                StrCpy $7 9
                Call SwitchValue
                StrCpy $Journal $8
                StrCpy $Switched 1
                Call CheckJournalFolder
            ${ElseIf} $0 == "/VARIANT="
                StrCpy $7 9
                Call SwitchValue
                StrCpy $Variant $8
                ${If} $Variant != 1
                ${AndIf} $Variant != 2
                ${AndIf} $Variant != 3
                    StrCpy $0 $6
                    StrCpy $1 "вариант — 1, 2 или 3"
                    Call RefuseSwitch
                ${EndIf}
            ${ElseIf} $0 == "/MINUTES="
                StrCpy $7 9
                Call SwitchValue
                StrCpy $Minutes $8
                StrCpy $R1 $Minutes
                StrCpy $R2 "0123456789"
                Call AllCharactersOf
                StrLen $R3 $Minutes
                StrCpy $R4 $Minutes 1
                ${If} $R0 != 1
                ${OrIf} $R3 < 1
                ${OrIf} $R3 > 3
                ${OrIf} $R4 == 0
                ${OrIf} $Minutes > ${MAX_MINUTES}
                    StrCpy $0 $6
                    StrCpy $1 "минуты — целое число от 1 до ${MAX_MINUTES}"
                    Call RefuseSwitch
                ${EndIf}
                StrCpy $Switched 1
            ${ElseIf} $7 == "/KEY="
                StrCpy $7 5
                Call SwitchValue
                StrCpy $Key $8
                ; A public key of 32 bytes in base64: 43 characters and one "=".
                StrCpy $R1 $Key 43
                StrCpy $R2 "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/"
                Call AllCharactersOf
                StrLen $R3 $Key
                StrCpy $R4 $Key 1 43
                ${If} $R0 != 1
                ${OrIf} $R3 != 44
                ${OrIf} $R4 != "="
                    StrCpy $0 $6
                    StrCpy $1 "ключ — открытый ключ учителя из программы «${JOURNAL_NAME}» (44 знака)"
                    Call RefuseSwitch
                ${EndIf}
            ${EndIf}
        ${EndIf}
        IntOp $3 $3 + 1
    ${EndWhile}
    System::Call 'kernel32::LocalFree(p r2)'

    ${If} $Journal == ""
        ${If} $Variant != ""
        ${OrIf} $Key != ""
            StrCpy $0 "/JOURNAL="
            StrCpy $1 "нужна папка журнала (/VARIANT= и /KEY= — только вместе с ней)"
            Call RefuseSwitch
        ${EndIf}
    ${EndIf}
FunctionEnd

Section "-Journal"
    CreateShortcut "$SMPROGRAMS\${JOURNAL_NAME}.lnk" "$INSTDIR\geography-journal.exe" "" "$INSTDIR\geography-journal.exe" 0
    ${If} $Switched == 1
        FileOpen $R3 "$INSTDIR\${SETTINGS_FILE}" w
        FileWriteWord $R3 0xFEFF
        FileWriteUTF16LE $R3 "; The settings of this computer's test and class journal (see the README).$\r$\n"
        ${If} $Journal != ""
            FileWriteUTF16LE $R3 "[journal]$\r$\nfolder=$Journal$\r$\n"
            ${IfThen} $Variant != "" ${|} FileWriteUTF16LE $R3 "variant=$Variant$\r$\n" ${|}
            ${IfThen} $Key != "" ${|} FileWriteUTF16LE $R3 "key=$Key$\r$\n" ${|}
        ${EndIf}
        ${IfThen} $Minutes != "" ${|} FileWriteUTF16LE $R3 "[test]$\r$\nminutes=$Minutes$\r$\n" ${|}
        FileClose $R3
    ${ElseIf} ${FileExists} "$INSTDIR\${SETTINGS_FILE}"
        ; Installed over: the settings stay.
    ${ElseIf} ${FileExists} "$PLUGINSDIR\${SETTINGS_FILE}"
        CopyFiles /SILENT "$PLUGINSDIR\${SETTINGS_FILE}" "$INSTDIR\${SETTINGS_FILE}"
    ${Else}
        ReadRegStr $0 HKLM "${KEPT_KEY}" "Settings"
        ${If} $0 != ""
            FileOpen $R3 "$INSTDIR\${SETTINGS_FILE}" w
            FileWriteWord $R3 0xFEFF
            FileWriteUTF16LE $R3 $0
            FileClose $R3
        ${EndIf}
    ${EndIf}
    ; The settings are beside the program again.
    DeleteRegKey HKLM "${KEPT_KEY}"
SectionEnd
