; The installer of the test for Windows, built by package.sh with Debian's makensis:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DOUTFILE=<setup.exe> -DICON=<ico>
;            -DFILES=<install list> -DUNFILES=<uninstall list> -DSIZE_KB=<size> installer.nsi
; Installs for all users into Program Files, adds the Start-menu entry and the uninstaller to the
; system's list of programs. `setup.exe /S` installs without a question, `uninstall.exe /S` removes
; the program the same way; both suit a script that sets up a whole computer lab.
Unicode true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include WinVer.nsh

!define NAME "Итоговая контрольная работа по географии"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\geography-test"

Name "«${NAME}»"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Geography Test"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText " "

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка: ${NAME}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" " "

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\geography-test.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
    SetShellVarContext all
    ; Qt 5.15, which the program is built with, runs on Windows 7 and later.
    ${IfNot} ${AtLeastWin7}
        MessageBox MB_ICONSTOP "Для программы нужна Windows 7 с пакетом обновления 1 или более новая." /SD IDOK
        Abort
    ${EndIf}
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section
    SetOutPath "$INSTDIR"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\geography-test.exe" "" "$INSTDIR\geography-test.exe" 0

    WriteRegStr HKLM "${KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\geography-test.exe,0"
    WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKLM "${KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${NAME}.lnk"
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${KEY}"
SectionEnd

; ---------------------------------------------------------------------------------------------
; The class journal: «Журнал класса» in the Start menu, and the teacher's settings from the
; command line, `setup.exe /S /JOURNAL=\\server\share\geo [/VARIANT=2]`, written beside the
; program as geography-test.ini (UTF-16 with its byte-order mark, as Windows' own INI files).
; Uninstalling removes both.
!include FileFunc.nsh
!define JOURNAL_NAME "Журнал класса"

Section "-Journal"
    CreateShortcut "$SMPROGRAMS\${JOURNAL_NAME}.lnk" "$INSTDIR\geography-journal.exe" "" "$INSTDIR\geography-test.exe" 0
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

Section "-un.Journal"
    Delete "$SMPROGRAMS\${JOURNAL_NAME}.lnk"
    Delete "$INSTDIR\geography-test.ini"
    RMDir "$INSTDIR"
SectionEnd
