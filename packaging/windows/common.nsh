; What the installer (installer.nsi) and the uninstaller (uninstaller.nsi) share: the program's
; names, its publisher, the version information of both files, the Russian texts both show, and
; the one rule that both keep: nothing is changed while a program of the package is open.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
BrandingText " "

!include MUI2.nsh
!include LogicLib.nsh
!include WinVer.nsh

!define NAME "Итоговая контрольная работа по географии"
; Where a sentence needs a short name in the nominative.
!define SHORT_NAME "Контрольная по географии"
!define PUBLISHER "Geography Test Developers"
!define COPYRIGHT "© 2026 ${PUBLISHER}"
!define PROGRAM "geography-test.exe"
!define UNINSTALLER "uninstall.exe"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\geography-test"
; The exit code of a run that refused to change anything (NSIS's own code for "aborted").
!define EXIT_REFUSED 2
; The installer's own refusals, before anything is written: a newer version is installed (and
; /FORCE is not given), or a switch has a value that cannot be used.
!define EXIT_NEWER 3
!define EXIT_BAD_SWITCH 4
!define JOURNAL_NAME "Журнал класса"
; The settings of the test and the class journal, beside the program.
!define SETTINGS_FILE "geography-test.ini"
; The journal settings that an uninstall keeps for the next install (see uninstaller.nsi).
!define KEPT_KEY "Software\geography-test"

!macro VERSION_INFO DESCRIPTION
    VIProductVersion "${VERSION}.0"
    VIFileVersion "${VERSION}.0"
    VIAddVersionKey /LANG=1049 "ProductName" "${NAME}"
    VIAddVersionKey /LANG=1049 "FileDescription" "${DESCRIPTION}"
    VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
    VIAddVersionKey /LANG=1049 "LegalCopyright" "${COPYRIGHT}"
    VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
    VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
!macroend

; NSIS's stock Russian texts in straight quotes, said again in «ёлочки».
!macro RUSSIAN_TEXTS
    LangString ^ClickNext ${LANG_RUSSIAN} "Нажмите «Далее», чтобы продолжить."
    LangString ^ClickInstall ${LANG_RUSSIAN} "Нажмите «Установить», чтобы установить программу."
    LangString ^FileError ${LANG_RUSSIAN} "Не удаётся открыть файл для записи:$\r$\n$\t$\"$0$\"$\r$\n«Прервать» — остановить установку,$\r$\n«Повтор» — попробовать ещё раз,$\r$\n«Пропустить» — пропустить этот файл."
    LangString ^FileError_NoIgnore ${LANG_RUSSIAN} "Не удаётся открыть файл для записи:$\r$\n$\t$\"$0$\"$\r$\n«Повтор» — попробовать ещё раз,$\r$\n«Отмена» — прервать установку."
!macroend

; While a program of the package runs, its .exe and every DLL it has loaded are locked: Windows
; refuses to open a running image for writing (ERROR_SHARING_VIOLATION, 32), whatever sharing the
; caller allows, while any other program may still read it. So every file of the package that lies
; in the folder is tried before anything is written: the test, «Журнал класса», the Qt DLLs and
; plugins they share. Each handle is closed at once, the file unchanged. The list of files,
; <CHECKS>, is written by package.sh: one `Push "<file>"` a file, relative to the folder.
; Asks the teacher to close the program, for as long as one runs; a silent run, or a teacher who
; cancels, leaves everything as it was and ends with EXIT_REFUSED. A running test is never closed
; from here: a student may be in the middle of an attempt.
;   !insertmacro REFUSE_WHILE_RUNNING <prefix: "" or "un."> <what is refused: "установку", "удаление">
;   StrCpy $R9 <folder>
;   Call RefuseWhileRunning
!macro REFUSE_WHILE_RUNNING PREFIX WHAT
Function ${PREFIX}RefuseWhileRunning
    check:
        Push "" ; the end of the list
        !include "${CHECKS}"
    next:
        Pop $2
        StrCmp $2 "" done
        IfFileExists "$R9\$2" 0 next
        System::Call 'kernel32::CreateFileW(w "$R9\$2", i 0x40000000, i 7, p 0, i 3, i 0x80, p 0) i .r0 ?e'
        Pop $1
        IntCmp $0 -1 0 closed closed
        IntCmp $1 32 running next next
    closed:
        System::Call 'kernel32::CloseHandle(i r0)'
        Goto next
    running:
        Pop $2
        StrCmp $2 "" 0 running
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "Сейчас открыта программа «${NAME}» или «${JOURNAL_NAME}».$\r$\n$\r$\nЗакройте её и нажмите «Повтор».$\r$\n«Отмена» прервёт ${WHAT}$\r$\nи ничего не изменит." \
            /SD IDCANCEL IDRETRY check
        SetErrorLevel ${EXIT_REFUSED}
        Quit
    done:
FunctionEnd
!macroend
