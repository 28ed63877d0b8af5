; The uninstaller that the installer puts beside the program, built by package.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DOUTFILE=<uninstall.exe> -DICON=<ico>
;            -DUNFILES=<uninstall list> -DCHECKS=<list of files to check> uninstaller.nsi
; It is a program of its own, not NSIS's built-in uninstaller: that one starts a copy of itself
; from the temporary folder and ends at once with exit code 0, so a script never learns whether
; the copy refused. This one does its work itself and ends with its result: 0 when the program
; is removed, 2 (and nothing changed) while a program of the package is open, 1 when the teacher
; cancels.
; `uninstall.exe /S` removes the program without a question.
!include "common.nsh"
!include FileFunc.nsh

Name "программы «${NAME}»" "программы «${NAME}»"
Caption "Удаление программы «${NAME}»"
OutFile "${OUTFILE}"
ShowInstDetails nevershow
InstallButtonText "$(^UninstallBtn)"
!insertmacro VERSION_INFO "Удаление программы «${NAME}»"

!define MUI_ICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_ABORTWARNING_TEXT "Прервать удаление программы «${NAME}»?"

!define MUI_WELCOMEPAGE_TITLE "Удаление программы"
!define MUI_WELCOMEPAGE_TEXT "Программа «${NAME}» будет удалена из папки$\r$\n$INSTDIR$\r$\nи из меню «Пуск».$\r$\n$\r$\nНажмите «Удалить», чтобы удалить программу."
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_HEADER_TEXT "Удаление"
!define MUI_PAGE_HEADER_SUBTEXT "Подождите, идёт удаление файлов программы."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Удаление завершено"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Программа удалена."
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Удаление прервано"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "Программа удалена не полностью."
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Программа удалена"
!define MUI_FINISHPAGE_TEXT "Программа «${NAME}» удалена с компьютера.$\r$\n$\r$\nНажмите «Готово», чтобы закрыть мастер удаления."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro RUSSIAN_TEXTS
!insertmacro REFUSE_WHILE_RUNNING "" "удаление"

; A running program's file cannot be deleted, and NSIS keeps its own file open while it runs. So
; when the uninstaller that lies in the program's folder has done the rest, a copy of it in the
; temporary folder waits for it to end and then removes it and the folder; Windows deletes that
; copy at its next start (as it does NSIS's own uninstaller's copy).
;   <copy> /PID=<the uninstaller's process> /FINISH=<the program's folder>
!define FINISHER "$TEMP\~geography-test-${UNINSTALLER}"

Function .onInit
    SetShellVarContext all
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/FINISH=" $R1
    ${IfNot} ${Errors}
        ${GetOptions} $R0 "/PID=" $R2
        System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i R2) i .r0' ; SYNCHRONIZE
        ${If} $0 <> 0
            System::Call 'kernel32::WaitForSingleObject(i r0, i -1)'
            System::Call 'kernel32::CloseHandle(i r0)'
        ${EndIf}
        ; The file may stay locked a moment past the end (the system's own unmapping, a virus
        ; scanner's look at it).
        ${For} $1 1 50
            ClearErrors
            Delete "$R1\${UNINSTALLER}"
            ${IfNot} ${Errors}
                ${Break}
            ${EndIf}
            Sleep 100
        ${Next}
        RMDir "$R1"
        Delete /REBOOTOK "$EXEPATH"
        SetErrorLevel 0
        Quit
    ${EndIf}
    ; The program's folder is the one this file lies in.
    StrCpy $INSTDIR $EXEDIR
FunctionEnd

Section
    ; Before anything is removed: an open program would keep its files, with nothing left to
    ; remove them.
    StrCpy $R9 $INSTDIR
    Call RefuseWhileRunning

    Delete "$SMPROGRAMS\${NAME}.lnk"
    !include "${UNFILES}"
    ${If} $EXEPATH != "$INSTDIR\${UNINSTALLER}"
        Delete "$INSTDIR\${UNINSTALLER}"
    ${EndIf}
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${KEY}"
SectionEnd

Function .onInstSuccess
    ${If} $EXEPATH == "$INSTDIR\${UNINSTALLER}"
        System::Call 'kernel32::GetCurrentProcessId() i .r0'
        Delete "${FINISHER}"
        CopyFiles /SILENT "$EXEPATH" "${FINISHER}"
        Exec '"${FINISHER}" /PID=$0 /FINISH=$INSTDIR'
    ${EndIf}
FunctionEnd

; ---------------------------------------------------------------------------------------------
; The class journal: the «Журнал класса» shortcut and the settings file that the installer's
; switches wrote beside the program (installer.nsi). The folder itself goes with the finisher.
; The settings' text is kept in the registry (HKLM\Software\geography-test, Settings), where only
; an administrator writes, so that the next install, without switches, puts them back: an
; uninstall and an install keep the journal and the time limit as they were.
;   reg delete HKLM\Software\geography-test /f    forgets them
Section "-Journal"
    Delete "$SMPROGRAMS\${JOURNAL_NAME}.lnk"
    ClearErrors
    FileOpen $R3 "$INSTDIR\${SETTINGS_FILE}" r
    ${IfNot} ${Errors}
        StrCpy $R4 ""
        FileReadWord $R3 $0
        ${If} $0 <> 0xFEFF
            FileSeek $R3 0 SET
        ${EndIf}
        ${Do}
            ClearErrors
            FileReadUTF16LE $R3 $0
            ${IfThen} ${Errors} ${|} ${ExitDo} ${|}
            StrCpy $R4 "$R4$0"
        ${Loop}
        FileClose $R3
        ${IfThen} $R4 != "" ${|} WriteRegStr HKLM "${KEPT_KEY}" "Settings" $R4 ${|}
    ${EndIf}
    Delete "$INSTDIR\${SETTINGS_FILE}"
    RMDir "$INSTDIR"
    Delete "$APPDATA\geography-test\admin.log"
    Delete "$APPDATA\geography-test\admin.log.1"
    RMDir "$APPDATA\geography-test"
SectionEnd
